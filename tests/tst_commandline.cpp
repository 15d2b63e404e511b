// The command line and file names: Qt's options stay Qt's, every other argument is a file name,
// and a name's bytes survive the trip to a QString and back whatever they are.
#include "platform/process/commandline.h"
#include "platform/process/filename.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using ByteList = QList<QByteArray>;

// A data-driven test: each slot ending in _data adds rows with QTest::newRow, and the slot of the
// same name without that suffix runs once per row. QFETCH reads a column by name, and QTEST
// compares a value with the named column of the current row.
class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row holds the arguments after the program name, the ones expected to be handed on to
    // Qt, and the file names expected back, made absolute against the folder "/here" that split
    // passes to parse.
    void split_data()
    {
        QTest::addColumn<ByteList>("arguments");
        QTest::addColumn<ByteList>("qt");
        QTest::addColumn<ByteList>("files");

        // The relative name gains the folder "/here", while the absolute "/m/b.mp4" is kept as it
        // is.
        QTest::newRow("files only") << ByteList{"a.mp4", "/m/b.mp4"} << ByteList{} << ByteList{"/here/a.mp4", "/m/b.mp4"};
        // Options that take a value keep that value with them, so "offscreen" and "fusion" are not
        // read as file names, while "-reverse" goes to Qt alone.
        QTest::newRow("Qt's options with their values")
            << ByteList{"-platform", "offscreen", "a.mp4", "-style", "fusion", "-reverse"}
            << ByteList{"-platform", "offscreen", "-style", "fusion", "-reverse"} << ByteList{"/here/a.mp4"};
        // One dash and two are both recognised, and a value joined with "=" takes no next word
        // with it.
        QTest::newRow("two dashes and equals, as Qt takes them")
            << ByteList{"--platform", "xcb", "-style=fusion", "--stylesheet=s.qss", "a.mp4"}
            << ByteList{"--platform", "xcb", "-style=fusion", "--stylesheet=s.qss"} << ByteList{"/here/a.mp4"};
        // The X11 options that take a value are known too, so ":1", "10x10" and "x" stay with
        // their options and only "f" is a file.
        QTest::newRow("X11's own options") << ByteList{"-display", ":1", "-geometry", "10x10", "-name", "x", "f"}
                                           << ByteList{"-display", ":1", "-geometry", "10x10", "-name", "x"}
                                           << ByteList{"/here/f"};
        // A word starting with "-" that is no known option, and a lone "-", both count as file
        // names.
        QTest::newRow("a name starting with - that is no option")
            << ByteList{"-clip.mp4", "-"} << ByteList{} << ByteList{"/here/-clip.mp4", "/here/-"};
        // Only the first "--" is dropped. It ends the options, so everything after it, a second
        // "--" too, becomes a file name, while the "-reverse" before it still goes to Qt.
        QTest::newRow("-- ends the options") << ByteList{"-reverse", "--", "-platform", "--", "-reverse"}
                                             << ByteList{"-reverse"} << ByteList{"/here/-platform", "/here/--", "/here/-reverse"};
        // The word after an option that takes a value is taken whatever it looks like, so "a.mp4"
        // here is the title and only "b.mp4" is a file.
        QTest::newRow("a value is taken even when it looks like a name")
            << ByteList{"-title", "a.mp4", "b.mp4"} << ByteList{"-title", "a.mp4"} << ByteList{"/here/b.mp4"};
        // With no word left for its value, "-platform" is still passed on to Qt rather than
        // dropped.
        QTest::newRow("an option's value missing at the end") << ByteList{"a", "-platform"} << ByteList{"-platform"}
                                                              << ByteList{"/here/a"};
        // Bytes pass through unchanged: nothing is decoded, and ".." is not resolved.
        QTest::newRow("a newline, Latin-1 bytes, a relative folder")
            << ByteList{"new\nline.mp4", "caf\xe9.mp4", "../up.mp4"} << ByteList{}
            << ByteList{"/here/new\nline.mp4", "/here/caf\xe9.mp4", "/here/../up.mp4"};
        // An empty argument is not prefixed with the folder, unlike every other relative name
        // here.
        QTest::newRow("the empty name stays empty") << ByteList{""} << ByteList{} << ByteList{""};
    }

    // Builds an argv as main receives it: the program name first, then the row's arguments, then a
    // null pointer that the count does not include.
    void split()
    {
        QFETCH(ByteList, arguments);
        QByteArray program("reelview");
        std::vector<char *> argv{program.data()};
        // Taken by reference, so the pointers point into the row's own byte arrays, which live
        // until the slot returns.
        for (QByteArray &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        // The count leaves out the trailing null, so for the row "files only" it is 3: the program
        // and two names.
        const auto line = Platform::CommandLine::parse(int(argv.size()) - 1, argv.data(), "/here");

        // The argv kept for Qt keeps main's shape: the program name first, a null last, and a
        // count one less than its size.
        QCOMPARE(line.qtArguments.front(), program.data());
        QCOMPARE(line.qtArguments.back(), nullptr);
        QCOMPARE(line.qtArgumentCount(), int(line.qtArguments.size()) - 1);
        ByteList qt;
        // Starts at 1 to skip the program name and stops before the count, so the null is never
        // read.
        for (int i = 1; i < line.qtArgumentCount(); ++i)
            qt.append(line.qtArguments[size_t(i)]);
        QTEST(qt, "qt");
        QTEST(line.files, "files");
    }

    // A relative name is joined to the folder with a single slash, so the root "/" gives "/b"
    // rather than "//b". An empty folder leaves the name as it is.
    void absoluteNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("absolute") << QByteArray("/a/b") << QByteArray("/x") << QByteArray("/a/b");
        QTest::newRow("relative") << QByteArray("b") << QByteArray("/x") << QByteArray("/x/b");
        QTest::newRow("in the root") << QByteArray("b") << QByteArray("/") << QByteArray("/b");
        QTest::newRow("no current folder") << QByteArray("b") << QByteArray() << QByteArray("b");
    }

    void absoluteNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, folder);
        QTEST(Platform::absoluteFileName(name, folder), "expected");
    }

    // Valid UTF-8 decodes to its characters. Each byte that is not part of a valid sequence
    // becomes one QChar, 0xDC00 plus the byte, so 0xE9 becomes 0xDCE9.
    void namesRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("/m/clip.mp4") << QStringLiteral("/m/clip.mp4");
        QTest::newRow("UTF-8") << QByteArray("/m/caf\xc3\xa9 \xf0\x9f\x8e\xac.mp4") << QStringLiteral("/m/café 🎬.mp4");
        QTest::newRow("Latin-1") << QByteArray("/m/caf\xe9.mp4") << QStringLiteral("/m/caf") + QChar(0xDCE9) + QStringLiteral(".mp4");
        // A cut-off sequence, an overlong form, an encoded surrogate and a value past U+10FFFF all
        // count as invalid, and each of their bytes is mapped alone.
        QTest::newRow("a cut-off sequence at the end") << QByteArray("a\xe2\x82") << QStringLiteral("a") + QChar(0xDCE2) + QChar(0xDC82);
        QTest::newRow("an overlong slash") << QByteArray("\xc0\xaf") << QString(QChar(0xDCC0)) + QChar(0xDCAF);
        QTest::newRow("an encoded surrogate") << QByteArray("\xed\xb3\xa9")
                                              << QString(QChar(0xDCED)) + QChar(0xDCB3) + QChar(0xDCA9);
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80")
                                         << QString(QChar(0xDCF4)) + QChar(0xDC90) + QChar(0xDC80) + QChar(0xDC80);
        QTest::newRow("newline and tab") << QByteArray("a\nb\tc") << QStringLiteral("a\nb\tc");
    }

    void namesRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // Both directions are checked against fixed values, so each mapping must be exact, not
        // merely undo the other.
        QCOMPARE(Platform::fileNameFromBytes(bytes), text);
        QCOMPARE(Platform::fileNameBytes(text), bytes);
    }

    // Every byte string, not only the cases above, comes back as it went.
    void everyByteStringRoundTrips()
    {
        // Pairs every byte from 1 to 255 with each of eight following bytes: 255 × 8 pairs, 4080
        // bytes in one string.
        QByteArray all;
        for (int a = 1; a < 256; ++a)
            for (int b : {0x41, 0x80, 0xBF, 0xC2, 0xE0, 0xED, 0xF0, 0xFF})
                all += char(a), all += char(b);
        // Only the round trip is checked here, not the QString in between.
        QCOMPARE(Platform::fileNameBytes(Platform::fileNameFromBytes(all)), all);
    }

    void printableNames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QByteArray("/m/clip 1.mp4") << QStringLiteral("/m/clip 1.mp4");
        QTest::newRow("UTF-8 stays as it is") << QByteArray("/m/caf\xc3\xa9 \xf0\x9f\x8e\xac.mp4") << QStringLiteral("/m/café 🎬.mp4");
        QTest::newRow("escape: a terminal title") << QByteArray("a\x1b]0;owned\x07z") << QStringLiteral("a\\x1b]0;owned\\x07z");
        QTest::newRow("newline, return, tab") << QByteArray("a\nb\rc\td") << QStringLiteral("a\\nb\\rc\\td");
        QTest::newRow("the rest of C0 and DEL") << QByteArray("\x01\x08\x0b\x1f\x7f") << QStringLiteral("\\x01\\x08\\x0b\\x1f\\x7f");
        QTest::newRow("C1 as characters: CSI and NEL") << QByteArray("\xc2\x9b" "2J\xc2\x85") << QStringLiteral("\\u009b2J\\u0085");
        QTest::newRow("bytes that aren't UTF-8") << QByteArray("caf\xe9\x9b\xff") << QStringLiteral("caf\\xe9\\x9b\\xff");
        // The backslash itself is doubled, so the bytes "\x1b" in a name show as "\\x1b" and never
        // as an escape.
        QTest::newRow("a backslash, so nothing reads as an escape it isn't")
            << QByteArray("a\\x1b") << QStringLiteral("a\\\\x1b");
        QTest::newRow("line and paragraph separators") << QByteArray("a\xe2\x80\xa8" "b\xe2\x80\xa9") << QStringLiteral("a\\u2028b\\u2029");
        QTest::newRow("text turned backwards") << QByteArray("clip\xe2\x80\xae" "4pm.exe\xe2\x81\xa6")
                                               << QStringLiteral("clip\\u202e4pm.exe\\u2066");
    }

    // What the standard error stream shows of a name: a terminal acts on none of it, and two
    // different names never show alike.
    void printableNames()
    {
        QFETCH(QByteArray, bytes);
        // The name first goes through fileNameFromBytes, so the escapes for bytes that aren't
        // UTF-8 are worked out from the QChars they were mapped to.
        QTEST(Platform::printableText(Platform::fileNameFromBytes(bytes)), "shown");
    }

    // A name that isn't UTF-8 still names its file.
    void statusOfANameThatIsNotUtf8()
    {
        // The file is made through open() with the raw bytes, so its name on disk holds the byte
        // 0xE9 as it is.
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.path()) + "/caf\xe9.mp4";
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "data", 4), ssize_t(4));
        ::close(fd);

        const Platform::FileStatus status = Platform::fileStatus(Platform::fileNameFromBytes(path));
        QVERIFY(status.exists);
        QVERIFY(status.regular);
        QCOMPARE(status.size, qint64(4));
        QVERIFY(!Platform::fileStatus(QString::fromLocal8Bit(path)).exists); // Qt's own decoding loses the byte
        // An empty name reports no file.
        QVERIFY(!Platform::fileStatus(QString()).exists);
        // The temporary folder exists but is not a regular file.
        QVERIFY(!Platform::fileStatus(dir.path()).regular);
    }
};

// Builds main on a QCoreApplication with no GUI. The moc output included below it is what a
// Q_OBJECT class declared in a .cpp file needs.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
