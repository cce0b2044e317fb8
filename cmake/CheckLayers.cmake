# Checks that the floors of src/ point one way (run by ctest as LayerIncludes).
# Every include of a file of src/ is held against these rules; a breach names
# the rule it breaks:
#   core-floors   a core file includes only from its own folder or a lower core
#                 floor: data < session < sheets, printing < basedata, admin <
#                 bills < money < reports < cli (folders on one floor do not
#                 include each other)
#   core-no-ui    a core file includes no window header
#   core-globals  no core file outside session/ includes session/Globals.h (the
#                 core takes a Session value)
#   shell-toolkit shell/ (the window toolkit) includes no window outside shell/
#                 and no core above session/
#   ui-floors     a subsystem's windows include windows of shell/, of their own
#                 folder or of a lower floor, and core of their floor or below
#   app-top       nothing includes app/ (the composition root) but app/
# Files: the core is the jxc_core sources with their headers; every other file
# of src/ is a window (a header without a source counts as a window in shell/
# and app/ or when it is named Unit…/Tfrm…, else as core).
# Called with -DSRC=<src folder> -DLISTS=<file with the two source lists>.
cmake_minimum_required(VERSION 3.25)
include(${LISTS})  # sets CORE_SOURCES and UI_SOURCES (absolute paths)

set(rank_data 0)
set(rank_session 1)
set(rank_sheets 2)
set(rank_printing 2)
set(rank_basedata 3)
set(rank_admin 3)
set(rank_bills 4)
set(rank_money 5)
set(rank_reports 6)
set(rank_cli 7)
set(rank_shell 1)   # the toolkit sits right above the session core
set(rank_app 99)

# files_of(<out var> <sources>): the sources, relative to src/, with their headers
function(files_of out)
  set(files "")
  foreach(f IN LISTS ARGN)
    if(f MATCHES "^${SRC}/")  # not the generated files of the build
      file(RELATIVE_PATH rel ${SRC} ${f})
      string(REGEX REPLACE "\\.cpp$" ".h" h ${rel})
      list(APPEND files ${rel} ${h})
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
files_of(core_files ${CORE_SOURCES})
files_of(ui_files ${UI_SOURCES})

# kind_of(<path relative to src> <out var>): core or ui
function(kind_of rel out)
  if(rel IN_LIST core_files)
    set(${out} core PARENT_SCOPE)
  elseif(rel IN_LIST ui_files OR rel MATCHES "^(shell|app)/" OR rel MATCHES "/(Unit|Tfrm)[^/]*$")
    set(${out} ui PARENT_SCOPE)
  else()
    set(${out} core PARENT_SCOPE)
  endif()
endfunction()

set(failures "")
set(checked 0)
file(GLOB all_files RELATIVE ${SRC} ${SRC}/*/*.h ${SRC}/*/*.cpp)
foreach(rel IN LISTS all_files)
  string(REGEX MATCH "^[^/]+" floor ${rel})
  if(NOT DEFINED rank_${floor})
    list(APPEND failures "${rel}: the folder ${floor}/ has no floor in cmake/CheckLayers.cmake")
    continue()
  endif()
  kind_of(${rel} kind)
  file(STRINGS ${SRC}/${rel} lines REGEX "^#include \"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" inc "${line}")
    if(NOT inc MATCHES "^[^./][^/]*/" OR NOT EXISTS ${SRC}/${inc})  # not a file of src/
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    string(REGEX MATCH "^[^/]+" target ${inc})
    kind_of(${inc} target_kind)
    set(r ${rank_${floor}})
    set(tr ${rank_${target}})
    set(rule "")
    if(target STREQUAL "app")
      if(NOT floor STREQUAL "app")
        set(rule "app-top")
      endif()
    elseif(kind STREQUAL "core")
      if(target_kind STREQUAL "ui")
        set(rule "core-no-ui")
      elseif(inc STREQUAL "session/Globals.h" AND NOT floor STREQUAL "session")
        set(rule "core-globals")
      elseif(NOT target STREQUAL floor AND NOT tr LESS r)
        set(rule "core-floors")
      endif()
    elseif(floor STREQUAL "shell")
      if(NOT target STREQUAL "shell" AND (target_kind STREQUAL "ui" OR tr GREATER 1))
        set(rule "shell-toolkit")
      endif()
    elseif(NOT floor STREQUAL "app" AND NOT target STREQUAL floor AND NOT target STREQUAL "shell"
           AND NOT tr LESS r)
      set(rule "ui-floors")
    endif()
    if(rule)
      list(APPEND failures "${rel} includes ${inc} [${rule}]")
    endif()
  endforeach()
endforeach()

if(failures)
  list(REMOVE_DUPLICATES failures)
  list(LENGTH failures n)
  string(REPLACE ";" "\n  " text "${failures}")
  message(FATAL_ERROR "${n} includes against the floors (rules in cmake/CheckLayers.cmake):\n  ${text}")
endif()
message(STATUS "floors point one way (${checked} includes checked)")
