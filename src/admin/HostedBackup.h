#pragma once
// The download of a hosted server's backup file, and the serving side.
//
// Protocol (TCP, port 5304): the client sends the file's name as a line
// (CR LF); the server answers with the payload's size in bytes as a decimal
// line; then, until it has the whole payload, the client sends the number of
// bytes received so far as a line and reads the next chunk. The client always
// ends with the line "END". The payload is the file's size as a 4-byte
// little-endian signed integer followed by a zlib stream of the file.
#include <QString>

#include <functional>

inline constexpr quint16 kHostedBackupPort = 5304;
inline constexpr int kHostedChunk = 64 * 1024;

struct HostedDownload {
    QString host;
    quint16 port = kHostedBackupPort;
    QString fileName;  // the name on the server, without folder
    QString target;    // the local file to write (must not exist)
    int connectTimeoutMs = 10000;
    int idleTimeoutMs = 60000;  // longest wait for the server's next bytes
    std::function<void(qint64 received, qint64 total)> progress;
};

// Downloads and inflates the file. On failure returns the message to show;
// nothing is left under the target's name or beside it. Empty on success.
QString DownloadHostedBackup(const HostedDownload& d);

// The payload of a file as the protocol sends it; empty (with `error`) when
// the file cannot be read or is larger than the 4-byte size allows.
QByteArray HostedPayload(const QString& file, QString* error);

// Serves the files of `dir` by the protocol until the process ends; only
// plain names of regular files directly in `dir` are served. A name asked for
// that is not there yet is handed to `make` first (which may write it into
// `dir`: the server's own backup of an account set). Returns false (with
// `error`) when the port cannot be opened.
struct HostedServer {
    QString dir;
    quint16 port = kHostedBackupPort;
    std::function<void(const QString& name)> make;
    std::function<void(const QString& line)> log;
};
bool ServeHostedBackups(const HostedServer& server, QString* error);
