// The hosted backup download against jxc-admin serve-backups and against a
// server that misbehaves on purpose.
#include "admin/HostedBackup.h"
#include "support/AdminRun.h"

#include <QDir>
#include <QThread>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <future>
#include <thread>

#include <zlib.h>

namespace {

// Fixed seed 7, so equal n gives equal bytes on each call; random bytes barely compress, which
// keeps the payload size close to the data size.
QByteArray randomBytes(int n) {
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator rng(7);
    for (char& c : b) c = char(rng.bounded(256));
    return b;
}

// The protocol's payload of `data` made with zlib at `level`.
QByteArray payloadOf(const QByteArray& data, int level = Z_DEFAULT_COMPRESSION) {
    // compressBound is zlib's worst case for this input; compress2 then writes the real compressed
    // length back into packed, and the buffer is trimmed to 4 + packed.
    uLongf packed = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(4 + packed), Qt::Uninitialized);
    // Four-byte little-endian length of the uncompressed data; 300000 (0x493E0) is written as E0
    // 93 04 00.
    for (int i = 0; i < 4; ++i) out[i] = char((quint32(data.size()) >> (8 * i)) & 0xff);
    compress2(reinterpret_cast<Bytef*>(out.data() + 4), &packed, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), level);
    out.resize(qsizetype(4 + packed));
    return out;
}

// Each value, apart from None, makes the server break the exchange in one way the client must
// report.
enum class Fault { None, Stall, BadSizeLine, SizeTooSmall, ShortChunk, Drop };

// One connection served on a thread of its own, with a fault when asked;
// what the client sent is kept in `lines`.
class FakeServer {
public:
    // The constructor blocks on the future until the thread is listening, so port() is valid and
    // connectable as soon as construction returns.
    FakeServer(QByteArray payload, Fault fault) : payload_(std::move(payload)), fault_(fault) {
        std::promise<quint16> port;
        auto ready = port.get_future();
        thread_ = std::thread([this, p = std::move(port)]() mutable { run(p); });
        port_ = ready.get();
    }
    // Joining here keeps the thread from outliving payload_ and lines, which it uses.
    ~FakeServer() { join(); }
    void join() {
        if (thread_.joinable()) thread_.join();
    }
    quint16 port() const { return port_; }
    QList<QByteArray> lines;

private:
    void run(std::promise<quint16>& port) {
        QTcpServer server;
        // Port 0 lets the system choose a free port, reported through the promise.
        server.listen(QHostAddress::LocalHost, 0);
        port.set_value(server.serverPort());
        // With no client within ten seconds the thread ends without serving anything.
        if (!server.waitForNewConnection(10000)) return;
        std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
        // Reads one request line, waiting up to three seconds each time; returns false when the
        // client stays silent, otherwise appends the trimmed line to lines.
        auto line = [&]() -> bool {
            while (!s->canReadLine())
                if (!s->waitForReadyRead(3000)) return false;
            lines << s->readLine().trimmed();
            return true;
        };
        auto send = [&](const QByteArray& b) {
            s->write(b);
            s->waitForBytesWritten(3000);
        };
        // The first line is the requested file name.
        if (!line()) return;
        if (fault_ == Fault::Stall) {
            // The size line is never sent, so the client's idle timeout has to end the download.
            line();  // waits for the client to give up ("END" or nothing)
            return;
        }
        qint64 size = payload_.size();
        // Announcing ten bytes fewer than the payload cuts the last chunk short, so the client
        // ends up with a damaged file.
        if (fault_ == Fault::SizeTooSmall) size -= 10;
        send(fault_ == Fault::BadSizeLine ? QByteArray("12x\r\n") : QByteArray::number(size) + "\r\n");
        // After the size line, each request is an offset answered with up to kHostedChunk bytes
        // from there; the loop ends on "END" or on silence.
        for (bool first = true; line() && lines.last() != "END"; first = false) {
            const qint64 offset = lines.last().toLongLong();
            const QByteArray chunk = payload_.mid(offset, qMin<qint64>(kHostedChunk, size - offset));
            if (first && fault_ == Fault::ShortChunk) {
                // Half a chunk, then the server waits for one more line (the client's "END" after
                // its timeout) without sending the rest.
                send(chunk.left(chunk.size() / 2));
                line();
                return;
            }
            if (first && fault_ == Fault::Drop) {
                // 100 bytes and a disconnect, so no "END" can follow.
                send(chunk.left(100));
                s->disconnectFromHost();
                return;
            }
            send(chunk);
        }
    }
    QByteArray payload_;
    Fault fault_;
    quint16 port_ = 0;
    std::thread thread_;
};

class HostedBackupTest : public ::testing::Test {
protected:
    // The 500 ms idle timeout keeps the Stall and ShortChunk cases short; the progress callback
    // records every (done, total) pair in steps.
    HostedDownload download(quint16 port, const QString& name = QStringLiteral("DBK_a_Dbak20260101000000.Bak")) {
        HostedDownload d;
        d.host = QStringLiteral("127.0.0.1");
        d.port = port;
        d.fileName = name;
        d.target = dir.path() + QStringLiteral("/got.Bak");
        d.idleTimeoutMs = 500;
        d.progress = [this](qint64 done, qint64 total) { steps << qMakePair(done, total); };
        return d;
    }
    // Hidden files count too, so a leftover dot-named partial download would fail the emptiness
    // checks.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QByteArray target() const {
        QFile f(dir.path() + QStringLiteral("/got.Bak"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    QList<QPair<qint64, qint64>> steps;
};

}  // namespace

TEST_F(HostedBackupTest, EachFaultGivesItsMessageAndLeavesNoFile) {
    // One payload of 300000 random bytes is served in every case.
    const QByteArray payload = payloadOf(randomBytes(300000));
    const struct {
        Fault fault;
        QString message;
    } cases[] = {
        {Fault::Stall, QStringLiteral("备份服务器没有响应，下载超时。")},
        {Fault::BadSizeLine, QStringLiteral("备份服务器返回的文件大小无效：12x")},
        {Fault::SizeTooSmall, QStringLiteral("下载的备份文件已损坏。")},
        {Fault::ShortChunk, QStringLiteral("备份服务器没有响应，下载超时。")},
        {Fault::Drop, QStringLiteral("备份服务器断开了连接。")},
    };
    for (const auto& c : cases) {
        FakeServer server(payload, c.fault);
        EXPECT_EQ(DownloadHostedBackup(download(server.port())), c.message) << int(c.fault);
        // Joined before lines is read, because the server thread appends to it.
        server.join();
        // "END" whenever the connection was still there to say it
        if (c.fault != Fault::Drop) EXPECT_EQ(server.lines.value(server.lines.size() - 1), QByteArray("END")) << int(c.fault);
        // No case may leave a target or a partial file behind.
        EXPECT_TRUE(files().isEmpty()) << int(c.fault) << files().join(' ').toStdString();
    }
}

// A payload of exactly two chunks ends after two requests, then "END".
TEST_F(HostedBackupTest, ExactMultipleOfTheChunkNeedsNoExtraRequest) {
    QByteArray data, payload;
    // Level 0 writes stored blocks, so the payload grows by one byte per data byte; lengths just
    // under two chunks are tried until the header plus zlib framing makes exactly 2 *
    // kHostedChunk.
    for (int n = 2 * kHostedChunk - 40; n < 2 * kHostedChunk; ++n) {
        data = randomBytes(n);
        payload = payloadOf(data, 0);  // stored blocks: the size follows the data's
        if (payload.size() == 2 * kHostedChunk) break;
    }
    ASSERT_EQ(payload.size(), 2 * kHostedChunk);
    FakeServer server(payload, Fault::None);
    EXPECT_EQ(DownloadHostedBackup(download(server.port())), QString());
    server.join();
    // Offsets 0 and kHostedChunk cover the whole payload, so no request at offset 2 * kHostedChunk
    // is expected before "END".
    EXPECT_EQ(server.lines, (QList<QByteArray>{"DBK_a_Dbak20260101000000.Bak", "0", QByteArray::number(kHostedChunk), "END"}));
    EXPECT_EQ(target(), data);
    // One progress step per chunk, with the payload size as the total.
    EXPECT_EQ(steps, (QList<QPair<qint64, qint64>>{{kHostedChunk, 2 * kHostedChunk}, {2 * kHostedChunk, 2 * kHostedChunk}}));
    // The same name again: an existing file is never replaced.
    FakeServer again(payload, Fault::None);
    EXPECT_TRUE(DownloadHostedBackup(download(again.port())).startsWith(QStringLiteral("文件已存在")));
    EXPECT_EQ(target(), data);
}

// jxc-admin serve-backups serves a file of its folder and nothing outside it.
TEST_F(HostedBackupTest, ServeBackupsServesOnlyItsOwnFiles) {
    QTemporaryDir served;
    // About half a megabyte of repeated text, more than one chunk.
    const QByteArray content = QByteArray("备份内容 ").repeated(50000);
    {
        QFile f(served.path() + QStringLiteral("/DBK_x_Dbak20260101000000.Bak"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    {
        QFile f(dir.path() + QStringLiteral("/secret.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("secret");
    }
    // A free port: taken and given back.
    quint16 port = 0;
    {
        // The probe's socket is closed when it leaves the block, so the port is free for
        // serve-backups.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    QProcess serve;
    serve.start(QStringLiteral(JXC_ADMIN_EXE), {QStringLiteral("serve-backups"), QStringLiteral("--dir"), served.path(),
                                                 QStringLiteral("--port"), QString::number(port)});
    ASSERT_TRUE(serve.waitForStarted());
    QString message;
    // Up to 50 tries 100 ms apart while the message still says the connection was refused, since
    // the server needs time to start listening.
    for (int i = 0; i < 50; ++i) {  // until it listens
        message = DownloadHostedBackup(download(port, QStringLiteral("DBK_x_Dbak20260101000000.Bak")));
        if (!message.startsWith(QStringLiteral("无法连接"))) break;
        QThread::msleep(100);
    }
    EXPECT_EQ(message, QString());
    EXPECT_EQ(target(), content);
    // Removed so that each request below can show it writes no target.
    QFile::remove(dir.path() + QStringLiteral("/got.Bak"));
    // A relative path out of the folder, an absolute path and a missing name: each must give a
    // message and no file.
    for (const QString& outside : {QStringLiteral("../secret.txt"), dir.path() + QStringLiteral("/secret.txt"),
                                   QStringLiteral("missing.Bak")}) {
        HostedDownload d = download(port, outside);
        d.fileName = outside;  // as sent, folder and all
        EXPECT_FALSE(DownloadHostedBackup(d).isEmpty()) << outside.toStdString();
        EXPECT_FALSE(QFileInfo::exists(d.target));
    }
    // Killed and waited for, so the server process does not outlive the test.
    serve.kill();
    serve.waitForFinished();
}
