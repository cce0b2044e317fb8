# The Debian package: cmake --build build --target package makes
# jxc_<version>_amd64.deb with both programs, the templates, the print fonts,
# the manual, a menu entry and an icon. The program keeps its own folder under
# the user's data folder (~/.local/share/jxc) when installed.
# (The install rules sit beside the targets, in src/app.)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jxc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "进销存管理 (purchase, sales and stock management)")
set(CPACK_PACKAGE_CONTACT "jxc developers <jxc@localhost>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Libraries the programs link come from dpkg-shlibdeps; what they load at run
# time (database drivers, translations, the fonts behind the print font) is named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, qt6-translations-l10n, fonts-noto-cjk, fonts-dejavu-core")
include(CPack)
