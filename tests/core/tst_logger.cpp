#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "core/Log.h"
#include "core/LogRedact.h"

class TestLogger : public QObject {
    Q_OBJECT

private:
    static QString readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void cleanup() { live::closeLogger(); }

    void writesOnlyWarningsAndWorseInTheLinePattern() {
        QTemporaryDir dir;
        const QString base = dir.path() + "/orblive_log";
        live::log::warn("{}: before init is kept", "T::t");
        live::log::info("{}: early info is not", "T::t");
        live::initLogger(base.toUtf8().constData(), live::kWarn);
        live::log::debug("{}: goto onLogin", "MainWindow::start");
        live::log::info("{}: info too", "MainWindow::start");
        live::log::warn("{}: failed to load file {}", "live::OrbHttpMgr::initHttpTask",
                        QStringLiteral("/tmp/网络.json"));
        live::closeLogger();
        live::log::error("{}: after close is dropped", "T::t");

        const QString text = readAll(base + ".txt");
        QVERIFY(!text.contains("goto onLogin"));
        QVERIFY(!text.contains("info too"));
        QVERIFY(!text.contains("early info"));
        QVERIFY(!text.contains("dropped"));
        const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        const QRegularExpression stamp(
            R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[([CW])\] (.*)$)");
        const QStringList expected = {
            "C|client start", "W|T::t: before init is kept",
            "W|live::OrbHttpMgr::initHttpTask: failed to load file /tmp/网络.json",
            "C|client stop"};
        for (int i = 0; i < lines.size(); ++i) {
            const auto m = stamp.match(lines[i]);
            QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
            QCOMPARE(m.captured(1) + "|" + m.captured(2), expected[i]);
        }
        QVERIFY(text.endsWith("\r\n"));
    }

    void fallsBackWhenTheFileCannotBeOpened() {
        QTemporaryDir dir;
        const QString base = dir.path() + "/orblive_log";
        // A directory in the file's place cannot be opened for writing, even by root.
        QVERIFY(QDir().mkpath(base + ".txt"));
        live::initLogger(base.toUtf8().constData(), live::kWarn);
        live::log::error("{}: after fallback", "T::t");
        live::closeLogger();
        QVERIFY(readAll(base + "_p0.txt").contains("after fallback"));

        QVERIFY(QFile::remove(base + "_p0.txt"));
        QVERIFY(QDir().mkpath(base + "_p0.txt"));
        live::initLogger(base.toUtf8().constData(), live::kWarn);
        live::log::error("{}: second fallback", "T::t");
        live::closeLogger();
        QVERIFY(readAll(base + "_p1.txt").contains("second fallback"));
    }

    void runsWithoutAFileWhenEveryNameFails() {
        QTemporaryDir dir;
        const QString base = dir.path() + "/missing/dir/that/is/a/file";
        QFile blocker(dir.path() + "/missing");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        live::initLogger(base.toUtf8().constData(), live::kWarn);
        QVERIFY(!live::logger());
        live::log::critical("{}: nowhere to go", "T::t");
    }

    void rotatesAtFiveMegabytesKeepingThree() {
        QTemporaryDir dir;
        const QString base = dir.path() + "/orblive_log";
        live::initLogger(base.toUtf8().constData(), live::kWarn);
        const std::string filler(1000, 'x');
        for (int i = 0; i < 24 * 1024; ++i) {
            live::log::warn("{}: {} {}", "T::rotate", i, filler);
        }
        live::closeLogger();
        const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files, QStringList({"orblive_log.1.txt", "orblive_log.2.txt", "orblive_log.3.txt",
                                     "orblive_log.txt"}));
        for (const QString& f : files) {
            QVERIFY(QFileInfo(dir.path() + "/" + f).size() <= 5 * 1024 * 1024);
        }
        QVERIFY(readAll(base + ".txt").contains("client stop"));
    }

    void addressesLoseTheirSecrets_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("logged");
        QTest::newRow("user info") << "https://bob:hunter2@cdn.example/a.png"
                                   << "https://cdn.example/a.png";
        QTest::newRow("signed upload")
            << "https://cdn.example/up?X-Token=abcdef&Signature=0123456789&size=3"
            << "https://cdn.example/up?X-Token=(6 chars)&Signature=(10 chars)&size=3";
        QTest::newRow("fragment") << "https://s.example/cb#access_token=zzzz"
                                  << "https://s.example/cb#(17 chars)";
    }
    void addressesLoseTheirSecrets() {
        QFETCH(QString, url);
        QFETCH(QString, logged);
        QCOMPARE(live::LogRedact::url(url), logged);
    }
};

QTEST_GUILESS_MAIN(TestLogger)
#include "tst_logger.moc"
