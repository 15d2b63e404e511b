// The preference file reader and its typed getters.
#include "prefs/commonpreferencesmodule.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <cmath>
#include <limits>

using namespace CommonPreferencesModule;

namespace {
// 32-bit limits for the rows where out-of-range numbers must clamp rather than overflow.
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();
// The double expected when the text's exponent is too large for a double.
constexpr double infinity = std::numeric_limits<double>::infinity();

// Bytes of a literal, NULs included.
template<std::size_t N>
QByteArray bytes(const char (&text)[N])
{
    // N - 1 drops the literal's closing NUL but keeps any NULs inside it. A QByteArray made from a
    // plain const char* would stop at the first one.
    return QByteArray(text, N - 1);
}
} // namespace

// Writes preference files of chosen bytes and checks what loadFile puts in the dictionary and what
// each getter then answers.
class TestPreferencesReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void reader_data();
    void reader();
    void numbers_data();
    void numbers();
    void absentKeyAnswers_data();
    void absentKeyAnswers();
    void laterFileAddsAndReplaces();
    void writtenValuesReadBack_data();
    void writtenValuesReadBack();

private:
    QString writeFile(const QByteArray &content);
    // One temporary folder serves every case. writeFile always writes the same name inside it, so
    // each case replaces the previous case's file.
    QTemporaryDir dir_;
};

void TestPreferencesReader::init()
{
    // Each case starts as a launch does: a new application object, no dictionary yet.
    TestSupport::restartApp();
    // Also checks that the temporary folder could be created, which every case's file path depends
    // on.
    QVERIFY(dir_.isValid());
}

QString TestPreferencesReader::writeFile(const QByteArray &content)
{
    const QString path = dir_.filePath(QStringLiteral("Reelview"));
    QFile file(path);
    // Returns an empty path if opening or a full write fails, and callers check with QVERIFY.
    // Truncate makes sure no bytes of a longer earlier file remain.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return {};
    return path;
}

// One file, one key asked: what each getter answers.
void TestPreferencesReader::reader_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("defined");
    QTest::addColumn<QString>("string");
    QTest::addColumn<bool>("boolean");
    QTest::addColumn<int>("integer");

    const QString display = QStringLiteral("DISPLAY");
    const QString automaticPlay = QStringLiteral("AUTOMATICPLAY");
    // The rows expect files holding these 4 MiB to be read, so such a file stays under the
    // reader's size limit.
    const QByteArray megabytes(4 * 1024 * 1024, 'x');

    // The later entry replaces the earlier one. The boolean stays false for "1", as the rows below
    // show that only the exact text True reads as true.
    QTest::newRow("last of two entries wins") << QByteArray("DISPLAY = 2\nDISPLAY = 1\n") << display << true << "1" << false << 1;
    QTest::newRow("blanks around the separator are trimmed")
        << QByteArray("  DISPLAY   =   2  \n") << display << true << "2" << false << 2;
    // The rows show the separator is a space, an equals sign and a space. Here a tab sits beside
    // the =, so the line has no separator; in the next row blanks and tabs outside the separator
    // are trimmed.
    QTest::newRow("a tab beside = is no separator") << QByteArray("\tDISPLAY \t=\t 2\t\n") << display << false << "" << false << 0;
    QTest::newRow("tab-padded separator") << QByteArray("\tDISPLAY = \t2\t\n") << display << true << "2" << false << 2;
    // The line splits at the first separator only, so "a = b" is the whole value.
    QTest::newRow("a second separator stays in the value")
        << QByteArray("KEY = a = b\n") << QStringLiteral("KEY") << true << "a = b" << false << 0;
    // # starts a comment only in the first column. After a blank, it becomes part of the key
    // "#DISPLAY".
    QTest::newRow("# in the first column is a comment") << QByteArray("#DISPLAY = 2\n") << display << false << "" << false << 0;
    QTest::newRow("# after a blank starts a key")
        << QByteArray(" #DISPLAY = 2\n") << QStringLiteral("#DISPLAY") << true << "2" << false << 2;
    QTest::newRow("# after a blank does not set the plain key") << QByteArray(" #DISPLAY = 2\n") << display << false << "" << false << 0;
    // An empty value, or one of blanks, counts as undefined, and in the row below it removes an
    // earlier definition.
    QTest::newRow("empty value") << QByteArray("AUTOMATICPLAY = \n") << automaticPlay << false << "" << false << 0;
    QTest::newRow("value of blanks") << QByteArray("AUTOMATICPLAY =    \n") << automaticPlay << false << "" << false << 0;
    QTest::newRow("empty value replaces an earlier one")
        << QByteArray("AUTOMATICPLAY = True\nAUTOMATICPLAY = \n") << automaticPlay << false << "" << false << 0;
    // Only the exact text True gives true. true, TRUE, 1 and yes all give false.
    QTest::newRow("True") << QByteArray("AUTOMATICPLAY = True\n") << automaticPlay << true << "True" << true << 0;
    QTest::newRow("true") << QByteArray("AUTOMATICPLAY = true\n") << automaticPlay << true << "true" << false << 0;
    QTest::newRow("TRUE") << QByteArray("AUTOMATICPLAY = TRUE\n") << automaticPlay << true << "TRUE" << false << 0;
    QTest::newRow("1") << QByteArray("AUTOMATICPLAY = 1\n") << automaticPlay << true << "1" << false << 1;
    QTest::newRow("yes") << QByteArray("AUTOMATICPLAY = yes\n") << automaticPlay << true << "yes" << false << 0;
    QTest::newRow("False") << QByteArray("AUTOMATICPLAY = False\n") << automaticPlay << true << "False" << false << 0;
    QTest::newRow("-1") << QByteArray("PREFERENCESWINDOWLEFT = -1\n") << QStringLiteral("PREFERENCESWINDOWLEFT") << true << "-1" << false << -1;
    // Keys are compared with their case, so "display" does not set DISPLAY.
    QTest::newRow("keys match case exactly") << QByteArray("display = 2\n") << display << false << "" << false << 0;
    QTest::newRow("comments and empty lines only")
        << QByteArray("# DISPLAY = 2\n\n#\n\n") << display << false << "" << false << 0;
    QTest::newRow("empty file") << QByteArray() << display << false << "" << false << 0;
    QTest::newRow("last line without a line end") << QByteArray("DISPLAY = 2") << display << true << "2" << false << 2;
    // CRLF and lone CR both end lines, so the CR is not left at the end of a value.
    QTest::newRow("CRLF line ends")
        << QByteArray("# comment\r\n\r\nDISPLAY = 2\r\nAUTOMATICPLAY = True\r\n") << automaticPlay << true << "True" << true << 0;
    QTest::newRow("CR line ends") << QByteArray("#x\r\rDISPLAY = 2\rAUTOMATICPLAY = True\r") << display << true << "2" << false << 2;
    QTest::newRow("a line without separator is ignored")
        << QByteArray("DISPLAY = 2\nDISPLAY=3\nDISPLAY\n") << display << true << "2" << false << 2;
    QTest::newRow("a line of blanks is ignored") << QByteArray("   \nDISPLAY = 2\n") << display << true << "2" << false << 2;
    // Lines of arbitrary bytes neither stop the reading nor disturb the entry that follows them.
    QTest::newRow("binary garbage around an entry")
        << bytes("\x00\xff\xfe\x01garbage\n\x7f\x80 = \x00\x00\nDISPLAY = 2\n\xc3\x28 = \xa0\xa1\n") << display << true
        << "2" << false << 2;
    // The literal is split in two because a hex escape takes every hex digit after it, so "\x003"
    // would be one character. The NUL stays in the value, so it is no number and the integer is 0.
    QTest::newRow("NUL inside a value") << bytes("DISPLAY = 2\x00" "3\n") << display << true << QString::fromUtf8("2\0003", 3)
                                        << false << 0;
    // The value is kept as Qt decodes the same bytes, and since it is not exactly True, the
    // boolean is false.
    QTest::newRow("invalid UTF-8 after True") << QByteArray("AUTOMATICPLAY = True\xff\n") << automaticPlay << true
                                              << QString::fromUtf8("True\xff") << false << 0;
    // Megabyte-long lines, whether a key, a stretch of blanks or a line without a separator, must
    // not cost the entries around them.
    QTest::newRow("a line of megabytes between entries")
        << QByteArray("DISPLAY = 2\n" + megabytes + "\nAUTOMATICPLAY = True\n") << automaticPlay << true << "True" << true << 0;
    QTest::newRow("a value followed by megabytes of blanks")
        << QByteArray("DISPLAY = 2" + QByteArray(3 * 1024 * 1024, ' ') + "\n") << display << true << "2" << false << 2;
    QTest::newRow("a key of megabytes")
        << QByteArray(megabytes + " = 5\nDISPLAY = 2\n") << QString::fromLatin1(megabytes) << true << "5" << false << 5;
}

void TestPreferencesReader::reader()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    const QString path = writeFile(content);
    QVERIFY(!path.isEmpty());

    loadFile(path);

    // Any file that loadFile can read, even an empty one, leaves a dictionary behind.
    QVERIFY(dictionary_.has_value());
    QTEST(isValueOfVariableDefined(key), "defined");
    QTEST(getStringOfVariable(key), "string");
    QTEST(getBooleanOfVariable(key), "boolean");
    // The cast lets the getter's result be compared with the int column.
    QTEST(int(getIntegerOfVariable(key)), "integer");
}

// Text to double and on to 32 bits: never undefined behaviour, whatever the file says.
void TestPreferencesReader::numbers_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<double>("asDouble");
    QTest::addColumn<int>("asInteger");

    QTest::newRow("zero") << QByteArray("0") << 0.0 << 0;
    QTest::newRow("negative") << QByteArray("-300") << -300.0 << -300;
    QTest::newRow("leading plus") << QByteArray("+5") << 5.0 << 5;
    QTest::newRow("leading zeros") << QByteArray("007") << 7.0 << 7;
    QTest::newRow("fraction cut toward zero") << QByteArray("2.7") << 2.7 << 2;
    QTest::newRow("negative fraction cut toward zero") << QByteArray("-2.7") << -2.7 << -2;
    QTest::newRow("exponent") << QByteArray("1.5e3") << 1500.0 << 1500;
    QTest::newRow("point first") << QByteArray(".5") << 0.5 << 0;
    QTest::newRow("int32 max") << QByteArray("2147483647") << 2147483647.0 << int32Max;
    QTest::newRow("int32 min") << QByteArray("-2147483648") << -2147483648.0 << int32Min;
    QTest::newRow("just above int32 max") << QByteArray("2147483648") << 2147483648.0 << int32Max;
    QTest::newRow("just below int32 min") << QByteArray("-2147483649") << -2147483649.0 << int32Min;
    // -2147483648.5 lies below int32Min, so it clamps instead of cutting toward zero to int32Min +
    // 0.
    QTest::newRow("below int32 min by a fraction") << QByteArray("-2147483648.5") << -2147483648.5 << int32Min;
    QTest::newRow("twenty digits") << QByteArray("99999999999999999999") << 1e20 << int32Max;
    // The text overflows to an infinite double, and the integer getter clamps that to int32Max
    // rather than converting it, which would be undefined.
    QTest::newRow("overflowing double") << QByteArray("1e999") << infinity << int32Max;
    QTest::newRow("negative overflowing double") << QByteArray("-1e999") << -infinity << int32Min;
    QTest::newRow("huge exponent") << QByteArray("1e99999999999999999999") << infinity << int32Max;
    QTest::newRow("underflowing double") << QByteArray("1e-999") << 0.0 << 0;
    // The words nan, inf and infinity are not accepted as numbers and read as 0, even though some
    // parsers accept them.
    QTest::newRow("nan") << QByteArray("nan") << 0.0 << 0;
    QTest::newRow("NaN") << QByteArray("NaN") << 0.0 << 0;
    QTest::newRow("inf") << QByteArray("inf") << 0.0 << 0;
    QTest::newRow("-inf") << QByteArray("-inf") << 0.0 << 0;
    QTest::newRow("infinity") << QByteArray("infinity") << 0.0 << 0;
    // A hex prefix, trailing text, an inner blank or a comma makes the whole value unreadable as a
    // number.
    QTest::newRow("hexadecimal") << QByteArray("0x10") << 0.0 << 0;
    QTest::newRow("trailing text") << QByteArray("12abc") << 0.0 << 0;
    QTest::newRow("inner blank") << QByteArray("1 2") << 0.0 << 0;
    QTest::newRow("comma decimal") << QByteArray("2,5") << 0.0 << 0;
    QTest::newRow("sign only") << QByteArray("-") << 0.0 << 0;
    QTest::newRow("point only") << QByteArray(".") << 0.0 << 0;
    QTest::newRow("exponent without digits") << QByteArray("1e") << 0.0 << 0;
    QTest::newRow("word") << QByteArray("True") << 0.0 << 0;
    QTest::newRow("Arabic-Indic digits") << QByteArray("\xd9\xa3") << 0.0 << 0;
}

void TestPreferencesReader::numbers()
{
    QFETCH(QByteArray, value);
    QFETCH(double, asDouble);
    const QString path = writeFile("DISPLAY = " + value + "\n");
    QVERIFY(!path.isEmpty());

    loadFile(path);

    const QString key = QStringLiteral("DISPLAY");
    const double read = getDoubleOfVariable(key);
    // Equality covers the infinities and zero. The relative tolerance of 1e-9 allows last-bit
    // differences from parsing values such as 1e20.
    QVERIFY2(read == asDouble || std::abs(read - asDouble) <= 1e-9 * std::abs(asDouble),
             qPrintable(QString::number(read)));
    QTEST(int(getIntegerOfVariable(key)), "asInteger");
}

// Nothing that isn't a readable regular file reads anything: the dictionary stays absent and
// every getter gives its answer for an absent key.
void TestPreferencesReader::absentKeyAnswers_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("no reference") << "none";
    QTest::newRow("no file") << "missing";
    QTest::newRow("a folder in its place") << "folder";
    QTest::newRow("a FIFO in its place") << "fifo";
    QTest::newRow("larger than any preference file") << "oversized";
    QTest::newRow("not readable") << "unreadable";
}

// The case removes what an earlier case left, builds the kind of path named in the row, loads it,
// and removes it before checking.
void TestPreferencesReader::absentKeyAnswers()
{
    QFETCH(QString, kind);
    const QString path = dir_.filePath(QStringLiteral("Reelview"));
    QFile::remove(path);
    if (kind == u"folder") {
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("Reelview")));
    } else if (kind == u"fifo") {
        // A reader that opened a FIFO plainly would wait for a writer, so this case also needs
        // loadFile to turn it away without hanging the test.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"oversized") {
        QByteArray content = "DISPLAY = 2\n";
        // The 12-byte entry plus maximumFileSize filler bytes puts the file 12 bytes over the
        // limit, so only the size decides this case.
        content.append(QByteArray(maximumFileSize, '#'));
        QVERIFY(!writeFile(content).isEmpty());
    } else if (kind == u"unreadable") {
        QVERIFY(!writeFile("DISPLAY = 2\n").isEmpty());
        // Only the owner's write permission remains. The probe then shows whether this user can
        // still read, as root can, in which case the case is skipped.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("this user reads files whatever their permissions say (root)");
    }

    // The "none" row passes an empty path.
    loadFile(kind == u"none" ? QString() : path);

    // Removing the file before the checks means a failing QVERIFY cannot leave a folder or FIFO
    // where the next case's writeFile expects a plain file.
    if (kind == u"folder")
        QDir(dir_.path()).rmdir(QStringLiteral("Reelview"));
    else
        QFile::remove(path);
    // init restarted the app, so an absent dictionary here means this load read nothing.
    QVERIFY(!dictionary_.has_value());
    const QString key = QStringLiteral("DISPLAY");
    QCOMPARE(isValueOfVariableDefined(key), false);
    QCOMPARE(getStringOfVariable(key), QString());
    QCOMPARE(getBooleanOfVariable(key), false);
    QCOMPARE(getDoubleOfVariable(key), 0.0);
    QCOMPARE(getIntegerOfVariable(key), 0);
}

// Two loads in a row: the second file replaces DISPLAY and leaves AUTOMATICPLAY, which only the
// first file set.
void TestPreferencesReader::laterFileAddsAndReplaces()
{
    QTemporaryDir other;
    QVERIFY(other.isValid());
    const QString first = other.filePath(QStringLiteral("first"));
    QFile file(first);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("DISPLAY = 2\nAUTOMATICPLAY = True\n");
    file.close();

    loadFile(first);
    loadFile(writeFile("DISPLAY = 1\n"));

    QCOMPARE(getIntegerOfVariable(QStringLiteral("DISPLAY")), 1);
    QCOMPARE(getBooleanOfVariable(QStringLiteral("AUTOMATICPLAY")), true);

    // A file that can't be read afterwards leaves what was read.
    loadFile(other.filePath(QStringLiteral("missing")));
    QCOMPARE(getIntegerOfVariable(QStringLiteral("DISPLAY")), 1);
}

// Every value the program writes reads back unchanged.
void TestPreferencesReader::writtenValuesReadBack_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("boolean");
    QTest::addColumn<int>("integer");

    // The booleans' text is no number, so their integer reads as 0.
    QTest::newRow("true") << getStringFromBoolean(true) << true << 0;
    QTest::newRow("false") << getStringFromBoolean(false) << false << 0;
    for (const int n : {0, 1, -1, 7, 300, -300, int32Max, int32Min})
        QTest::addRow("%d", n) << QString::number(n) << false << n;
}

void TestPreferencesReader::writtenValuesReadBack()
{
    QFETCH(QString, written);
    // toLatin1 is enough here because every written value is ASCII.
    QVERIFY(!writeFile("KEY = " + written.toLatin1() + "\n").isEmpty());
    loadFile(dir_.filePath(QStringLiteral("Reelview")));

    const QString key = QStringLiteral("KEY");
    QCOMPARE(getStringOfVariable(key), written);
    QTEST(getBooleanOfVariable(key), "boolean");
    QTEST(int(getIntegerOfVariable(key)), "integer");
}

REELVIEW_TEST_MAIN(TestPreferencesReader)
#include "tst_preferencesreader.moc"
