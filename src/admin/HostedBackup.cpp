/*
 * Both ends of the hosted-backup transfer. On the serving side, ServeHostedBackups takes one
 * socket at a time, and serveConnection reads a name, optionally lets make create the file, and
 * checks that it lies directly in the folder. It then builds the payload with HostedPayload,
 * announces its size and answers each offset line with at most kHostedChunk bytes, until END or a
 * line it rejects. The client, DownloadHostedBackup, sends the base name, checks the size, asks
 * for chunks at its received count and sends END. inflatePayload then verifies the stream, and
 * writeNoReplace stores the file without replacing an existing one. All socket waits are blocking,
 * with time-outs.
 */
#include "admin/HostedBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <zlib.h>

#include <limits>
#include <memory>
#include <optional>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Longest line accepted. Names and decimal sizes or offsets are far shorter.
constexpr qint64 kMaxLine = 1024;

// Reads one line (without CR LF); false on a time-out, a dropped connection
// or a line longer than any the protocol sends.
bool readLine(QTcpSocket& s, int timeoutMs, QByteArray* line) {
    while (!s.canReadLine()) {
        // Without this limit, a peer that sends bytes but never a newline would grow the buffer
        // while the wait keeps succeeding.
        if (s.bytesAvailable() > kMaxLine) return false;
        if (!s.waitForReadyRead(timeoutMs)) return false;
    }
    *line = s.readLine(kMaxLine).trimmed();
    return true;
}

void sendLine(QTcpSocket& s, const QByteArray& line, int timeoutMs) {
    s.write(line + "\r\n");
    s.waitForBytesWritten(timeoutMs);
}

// The file inside the payload, or an empty optional when the payload is not
// a size and a zlib stream of exactly that many bytes.
std::optional<QByteArray> inflatePayload(const QByteArray& payload) {
    if (payload.size() < 4) return std::nullopt;
    const auto* p = reinterpret_cast<const uchar*>(payload.constData());
    // Little-endian. The bytes 10 00 00 00 give 16.
    const qint32 size = qint32(quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
    // A set top bit makes the qint32 negative, which no file size can be.
    if (size < 0) return std::nullopt;
    QByteArray out(size, Qt::Uninitialized);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    z.next_in = const_cast<Bytef*>(p + 4);
    z.avail_in = uInt(payload.size() - 4);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(size);
    // One call with Z_FINISH is enough, because the whole input and an output buffer of the
    // announced size are both present.
    int rc = inflate(&z, Z_FINISH);
    // All three conditions must hold. If the header says 100 but the stream yields 90 bytes,
    // avail_out stays 10 and the payload is refused; trailing bytes after the stream are refused
    // too.
    const bool whole = rc == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) return std::nullopt;
    return out;
}

// Writes `data` under a temporary name beside `target`, syncs it and names it
// `target` unless that exists.
QString writeNoReplace(const QString& target, const QByteArray& data) {
    // isSymLink also catches a link whose target is missing, which exists() reports as absent.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) return QStringLiteral("文件已存在：") + target;
    // The temporary file sits in the target's folder so that link() stays on one file system; the
    // process id keeps concurrent processes apart.
    QFile temp(QFileInfo(target).absolutePath() + QStringLiteral("/.jxc-backup-%1.part").arg(::getpid()));
    // NewOnly makes the open fail when a leftover temporary file of the same process id is already
    // there.
    if (!temp.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return QStringLiteral("无法写入：") + temp.errorString();
    // The data is flushed and fsynced before it gets its final name, so the target never names a
    // half-written file.
    const bool written = temp.write(data) == data.size() && temp.flush() && ::fsync(temp.handle()) == 0;
    temp.close();
    const QByteArray from = QFile::encodeName(temp.fileName());
    const QByteArray to = QFile::encodeName(target);
    // link() fails with EEXIST if the target appeared since the check above, so an existing file
    // is never replaced.
    if (!written || ::link(from.constData(), to.constData()) != 0) {
        const QString why = written ? QString::fromLocal8Bit(strerror(errno)) : temp.errorString();
        temp.remove();
        return QStringLiteral("无法写入：") + target + QStringLiteral(" ") + why;
    }
    // After link() both names refer to the same file; removing the temporary name leaves only the
    // target.
    temp.remove();
    return {};
}

// A single path component: not empty, not "." or "..", at most 255 characters, and without slash,
// backslash or control characters.
bool plainName(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u".." || name.size() > 255) return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    return true;
}

// One client: its name line, the size, the chunks it asks for, until "END".
void serveConnection(QTcpSocket& s, const QDir& dir, const HostedServer& server) {
    constexpr int idle = 60000;
    const auto& log = server.log;
    QByteArray nameLine;
    if (!readLine(s, idle, &nameLine)) return;
    const QString name = QString::fromUtf8(nameLine);
    // make is called only for a plain name that is not there yet; it may write the file before the
    // checks below.
    if (plainName(name) && !QFileInfo::exists(dir.filePath(name)) && server.make) server.make(name);
    const QFileInfo file(dir.filePath(name));
    // Only files lying directly in the folder, not through a link out of it.
    if (!plainName(name) || !file.isFile() || QFileInfo(file.canonicalFilePath()).absolutePath() != dir.canonicalPath()) {
        if (log) log(QStringLiteral("refused %1").arg(name));
        return;
    }
    QString error;
    // The whole file is read and compressed in memory for each connection.
    const QByteArray payload = HostedPayload(file.filePath(), &error);
    if (payload.isEmpty()) {
        if (log) log(name + QStringLiteral(": ") + error);
        return;
    }
    sendLine(s, QByteArray::number(payload.size()), idle);
    for (;;) {
        QByteArray line;
        if (!readLine(s, idle, &line) || line == "END") break;
        bool ok = false;
        const qint64 offset = line.toLongLong(&ok);
        // Any offset inside the payload is served, including a repeated one. A non-number or an
        // offset out of range ends the session.
        if (!ok || offset < 0 || offset >= payload.size()) break;
        // For a 100000-byte payload and offset 65536, min(65536, 34464) sends 34464 bytes.
        s.write(payload.constData() + offset, qMin<qint64>(kHostedChunk, payload.size() - offset));
        s.waitForBytesWritten(idle);
    }
    if (log) log(QStringLiteral("sent %1 (%2 bytes)").arg(name).arg(payload.size()));
}

}  // namespace

QByteArray HostedPayload(const QString& file, QString* error) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return {};
    }
    // The 4-byte signed size in front of the stream caps the file at the qint32 maximum.
    if (f.size() > std::numeric_limits<qint32>::max()) {
        *error = QStringLiteral("file larger than 2 GiB");
        return {};
    }
    const QByteArray data = f.readAll();
    // compressBound is zlib's worst case. compress2 sets packed to the real length, and the resize
    // below trims the buffer to it.
    uLongf packed = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(4 + packed), Qt::Uninitialized);
    const quint32 n = quint32(data.size());
    for (int i = 0; i < 4; ++i) out[i] = char((n >> (8 * i)) & 0xff);
    if (compress2(reinterpret_cast<Bytef*>(out.data() + 4), &packed, reinterpret_cast<const Bytef*>(data.constData()),
                  uLong(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
        *error = QStringLiteral("compression failed");
        return {};
    }
    out.resize(qsizetype(4 + packed));
    return out;
}

QString DownloadHostedBackup(const HostedDownload& d) {
    QTcpSocket s;
    s.connectToHost(d.host, d.port);
    if (!s.waitForConnected(d.connectTimeoutMs)) return QStringLiteral("无法连接到备份服务器：") + s.errorString();
    QByteArray payload;
    const QString error = [&]() -> QString {
        // Only the base name is sent; any folder part of fileName is dropped.
        sendLine(s, QFileInfo(d.fileName).fileName().toUtf8(), d.idleTimeoutMs);
        QByteArray sizeLine;
        if (!readLine(s, d.idleTimeoutMs, &sizeLine))
            return s.state() == QAbstractSocket::ConnectedState ? QStringLiteral("备份服务器没有响应，下载超时。")
                                                                : QStringLiteral("备份服务器断开了连接。");
        bool ok = false;
        const qint64 size = sizeLine.toLongLong(&ok);
        // The 4-byte size and a zlib stream of a file under 2 GiB.
        if (!ok || size < 4 + 8 || size > (qint64(1) << 32))
            return QStringLiteral("备份服务器返回的文件大小无效：") + QString::fromLatin1(sizeLine.left(40));
        payload.reserve(size);
        while (payload.size() < size) {
            // Each request is the count received so far, so every chunk continues exactly where
            // the payload stops.
            sendLine(s, QByteArray::number(payload.size()), d.idleTimeoutMs);
            const qint64 want = qMin<qint64>(size - payload.size(), kHostedChunk);
            qint64 got = 0;
            while (got < want) {
                // The wait happens only when nothing is buffered. Each wait has its own idle
                // limit, so a slow but steady transfer has no overall time limit.
                if (s.bytesAvailable() == 0 && !s.waitForReadyRead(d.idleTimeoutMs))
                    return s.state() == QAbstractSocket::ConnectedState ? QStringLiteral("备份服务器没有响应，下载超时。")
                                                                        : QStringLiteral("备份服务器断开了连接。");
                // read() may return fewer bytes than asked; the loop goes on until the chunk is
                // complete.
                const QByteArray part = s.read(want - got);
                payload += part;
                got += part.size();
            }
            if (d.progress) d.progress(payload.size(), size);
        }
        return {};
    }();
    // END is sent whenever the socket is still connected, on an error as well as on success, so
    // the server's chunk loop ends.
    if (s.state() == QAbstractSocket::ConnectedState) {
        sendLine(s, "END", 1000);
        s.disconnectFromHost();
        if (s.state() != QAbstractSocket::UnconnectedState) s.waitForDisconnected(1000);
    }
    if (!error.isEmpty()) return error;
    // Inflation and writing happen only after the connection is closed, and only for a payload
    // received in full.
    const std::optional<QByteArray> file = inflatePayload(payload);
    if (!file) return QStringLiteral("下载的备份文件已损坏。");
    // A corrupt or short download returns before this point, so no file is written for it.
    return writeNoReplace(d.target, *file);
}

bool ServeHostedBackups(const HostedServer& config, QString* error) {
    QTcpServer server;
    // Listens on every interface.
    if (!server.listen(QHostAddress::Any, config.port)) {
        *error = server.errorString();
        return false;
    }
    const QDir folder(config.dir);
    // One client at a time; others wait in the listen queue.
    for (;;) {
        // -1 waits without a time limit, and the loop never returns once listening.
        if (!server.waitForNewConnection(-1)) continue;
        std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
        if (!s) continue;
        serveConnection(*s, folder, config);
        s->disconnectFromHost();
        // The wait is bounded so a client that never closes holds the server for at most one more
        // second.
        if (s->state() != QAbstractSocket::UnconnectedState) s->waitForDisconnected(1000);
    }
}
