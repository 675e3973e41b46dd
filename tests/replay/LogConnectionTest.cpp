// Opening the host's log by file path or by PostgreSQL address.

#include "logbook/LogConnection.h"
#include "logbook/Outbox.h"

#include "PostgresServer.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace zelmar::testing;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

const QString kName = QStringLiteral("qarvel-log-test");

std::string Std(const QString& s) {
    return s.toStdString();
}

// The address the server sees this connection come from: NULL over a Unix
// socket, the loopback address over TCP.
QVariant ServerAddress() {
    QSqlQuery q(QSqlDatabase::database(kName, false));
    if (!q.exec(QStringLiteral("SELECT inet_server_addr()::text")) || !q.next())
        return QStringLiteral("<query failed>");
    return q.value(0);
}

// A loopback port on which nothing listens.
int ClosedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

class LogConnectionTest : public ::testing::Test {
protected:
    void TearDown() override {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
};

class PostgresLogConnectionTest : public LogConnectionTest {
protected:
    void SetUp() override {
        if (!server().Running())
            GTEST_SKIP() << "PostgreSQL server could not be started: " << Std(server().Failure());
        QString error;
        database_ = server().CreateDatabase(&error);
        ASSERT_FALSE(database_.isEmpty()) << Std(error);
    }
    static PostgresServer& server() { return PostgresServer::Shared(); }

    QString database_;
};

TEST_F(PostgresLogConnectionTest, OpensBySocketFolder) {
    QString error;
    ASSERT_TRUE(qarvel::OpenLogDatabase(server().SocketUrl(database_), kName, &error))
        << Std(error);
    EXPECT_EQ(QSqlDatabase::database(kName, false).databaseName(), database_);
    EXPECT_TRUE(ServerAddress().isNull()) << Std(ServerAddress().toString());
}

TEST_F(PostgresLogConnectionTest, OpensBySocketFolderAndPortItems) {
    // Built by pieces: the encoded folder is full of "%2F".
    const QString url = QStringLiteral("postgresql://") + PostgresServer::User() +
                        QStringLiteral("@/") + database_ + QStringLiteral("?host=") +
                        QString::fromLatin1(QUrl::toPercentEncoding(server().SocketDir())) +
                        QStringLiteral("&port=") + QString::number(server().Port());
    QString error;
    ASSERT_TRUE(qarvel::OpenLogDatabase(url, kName, &error)) << Std(error);
    EXPECT_TRUE(ServerAddress().isNull());
}

TEST_F(PostgresLogConnectionTest, OpensByLoopbackAddress) {
    QString error;
    ASSERT_TRUE(qarvel::OpenLogDatabase(server().LoopbackUrl(database_), kName, &error))
        << Std(error);
    EXPECT_EQ(ServerAddress().toString(), QStringLiteral("127.0.0.1/32"));
}

TEST_F(PostgresLogConnectionTest, WrongAddressGivesTheDriversTextWithoutThePassword) {
    const int port = ClosedPort();
    const QString url =
        QStringLiteral("postgresql://qarvel:s3cret@127.0.0.1:%1/%2").arg(port).arg(database_);
    QString error;
    EXPECT_FALSE(qarvel::OpenLogDatabase(url, kName, &error));
    EXPECT_THAT(Std(error), StartsWith(Std(QStringLiteral("Cannot open the log postgresql://"
                                                          "qarvel@127.0.0.1:%1/%2: ")
                                               .arg(port)
                                               .arg(database_))));
    EXPECT_THAT(Std(error), HasSubstr("Connection refused"));
    EXPECT_THAT(Std(error), Not(HasSubstr("s3cret")));
    EXPECT_FALSE(QSqlDatabase::contains(kName));
}

// libpq's own ways to give the server, the user and the password: a
// service file named in the address, and keywords as its items. No
// password item or password ever shows in a message.
TEST_F(PostgresLogConnectionTest, OpensThroughALibpqServiceAndHidesAPasswordItem) {
    QTemporaryDir dir;
    const QString services = dir.filePath(QStringLiteral("pg_service.conf"));
    {
        QFile file(services);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[station]\nhost=127.0.0.1\nport=%1\nuser=%2\n")
                       .arg(server().Port())
                       .arg(PostgresServer::User())
                       .toUtf8());
    }
    qputenv("PGSERVICEFILE", QFile::encodeName(services));
    QString error;
    ASSERT_TRUE(qarvel::OpenLogDatabase(
        QStringLiteral("postgresql:///%1?service=station&application_name=qarvel%20test")
            .arg(database_),
        kName, &error))
        << Std(error);
    EXPECT_EQ(ServerAddress().toString(), QStringLiteral("127.0.0.1/32"));
    QSqlQuery q(QSqlDatabase::database(kName, false));
    ASSERT_TRUE(q.exec(QStringLiteral("SHOW application_name")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("qarvel test"));
    QSqlDatabase::database(kName, false).close();
    QSqlDatabase::removeDatabase(kName);

    const QString url =
        QStringLiteral("postgresql:///nosuchlog?service=station&password=s3cret");
    EXPECT_FALSE(qarvel::OpenLogDatabase(url, kName, &error));
    qunsetenv("PGSERVICEFILE");
    EXPECT_THAT(Std(error), HasSubstr("nosuchlog"));
    EXPECT_THAT(Std(error), Not(HasSubstr("s3cret")));
    EXPECT_THAT(Std(qarvel::LogLocationShown(url)), Not(HasSubstr("s3cret")));
    // The outbox's name is made without it either.
    EXPECT_EQ(qarvel::Outbox::PathFor(
                  QStringLiteral("postgresql://station:pw1@server/contest?password=pw2"),
                  QStringLiteral("Log")),
              qarvel::Outbox::PathFor(QStringLiteral("postgresql://station@server/contest"),
                                      QStringLiteral("Log")));
}

TEST_F(PostgresLogConnectionTest, MissingDatabaseGivesTheDriversText) {
    QString error;
    EXPECT_FALSE(
        qarvel::OpenLogDatabase(server().SocketUrl(QStringLiteral("nosuchlog")), kName, &error));
    EXPECT_THAT(Std(error), HasSubstr("database \"nosuchlog\" does not exist"));
    EXPECT_FALSE(QSqlDatabase::contains(kName));
}

TEST_F(LogConnectionTest, AddressWithoutDatabaseIsRefused) {
    for (const char* url : {"postgresql://qarvel@127.0.0.1:5432", "postgresql://qarvel@host/",
                            "postgresql://qarvel@/log?port=five"}) {
        QString error;
        EXPECT_FALSE(qarvel::OpenLogDatabase(QString::fromLatin1(url), kName, &error)) << url;
        EXPECT_THAT(Std(error), StartsWith("Not a PostgreSQL address")) << url;
        EXPECT_FALSE(QSqlDatabase::contains(kName));
    }
}

TEST_F(LogConnectionTest, SqliteUrlOpensTheFileItNames) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("my log.sqlite"));
    const QString url =
        QStringLiteral("sqlite://") + QUrl::fromLocalFile(path).path(QUrl::FullyEncoded);
    QString error;
    ASSERT_TRUE(qarvel::OpenLogDatabase(url, kName, &error)) << Std(error);
    EXPECT_EQ(QSqlDatabase::database(kName, false).databaseName(), path);
    QSqlQuery(QSqlDatabase::database(kName, false)).exec(QStringLiteral("CREATE TABLE t (x)"));
    EXPECT_GT(QFileInfo(path).size(), 0);
}

TEST_F(LogConnectionTest, SqliteFileThatCannotBeOpenedOrNamed) {
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(qarvel::OpenLogDatabase(dir.filePath(QStringLiteral("no/such/folder/log.sqlite")),
                                         kName, &error));
    EXPECT_THAT(Std(error), StartsWith("Cannot open the log "));
    EXPECT_FALSE(QSqlDatabase::contains(kName));

    // An empty name would open a throw-away database instead of a log.
    EXPECT_FALSE(qarvel::OpenLogDatabase(QStringLiteral("sqlite://"), kName, &error));
    EXPECT_THAT(Std(error), StartsWith("Not an SQLite log file"));
}

} // namespace
