// Loading and saving the preference values: the file's seven lines, the reset, and the three
// messages of the preference store.
#include "app/app.h"
#include "platform/process/appidentity.h"
#include "platform/process/exception.h"
#include "prefs/preferencesmodule.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <sys/xattr.h>

#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <limits>
#include <memory>

namespace {

constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();

// Every byte of a literal, NULs inside it included, and not one byte more: the length is the
// literal's own, so it can't drift from the text.
template <std::size_t N>
QByteArray bytes(const char (&literal)[N])
{
    return QByteArray(literal, qsizetype(N - 1));
}

const QString folderMissing = QStringLiteral("The \"Preferences\" folder does not exist.");
const QString fileNotCreated = QStringLiteral("The preferences file could not be created.");

// The two lines that name the running program, as every save writes them.
QByteArray header()
{
    return "APPLICATIONNAME = " + Platform::creatorCode().toLatin1() + "\nAPPLICATIONVERSION = "
        + QByteArray::number(Platform::majorVersion()) + "." + QByteArray::number(Platform::minorVersion()) + "\n";
}

QByteArray body(int left, int top, int display, const char *automaticPlay, const char *checkForUpdate)
{
    return "PREFERENCESWINDOWLEFT = " + QByteArray::number(left) + "\nPREFERENCESWINDOWTOP = " + QByteArray::number(top)
        + "\nDISPLAY = " + QByteArray::number(display) + "\nAUTOMATICPLAY = " + automaticPlay
        + "\nCHECKFORUPDATE = " + checkForUpdate + "\n";
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

} // namespace

class TestPreferencesStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void launchWithoutFileThenQuit();
    void load_data();
    void load();
    void save_data();
    void save();
    void reset_data();
    void reset();
    void missingFolder_data();
    void missingFolder();
    void fileCannotBeCreated_data();
    void fileCannotBeCreated();
    void failedWriteKeepsOldFile();
    void creatorCodeOnTheFile();
    void linkedFileIsWrittenThrough();
    void linkToAMissingFileCreatesIt();
    void whatIsNoRegularFileIsLeftAlone_data();
    void whatIsNoRegularFileIsLeftAlone();
    void linksOfOtherUsers_data();
    void linksOfOtherUsers();
    void resetThroughLinks_data();
    void resetThroughLinks();
    void homeFromThePasswordDatabase_data();
    void homeFromThePasswordDatabase();
    void preferenceFileNames_data();
    void preferenceFileNames();

private:
    QString file() const { return dir_->filePath(Platform::applicationName()); }
    // The other files in the folder: a failed save must leave no temporary file behind.
    QStringList strayFiles() const;

    // For the whole run, across the application objects each case makes.
    TestSupport::RecordingServices recorder_;
    std::unique_ptr<QTemporaryDir> dir_;
};

QStringList TestPreferencesStore::strayFiles() const
{
    QStringList names = QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(Platform::applicationName());
    return names;
}

void TestPreferencesStore::initTestCase()
{
    // Before the application object is registered, a message has nobody to show it.
    TestSupport::endApp();
    QVERIFY(!App::registered());
    QTemporaryDir dir;
    Platform::setPreferencesFolderOverride(dir.filePath(QStringLiteral("missing")));
    QVERIFY_THROWS_EXCEPTION(Platform::NilObjectException, PreferencesModule::loadPreferences());
    App &app = TestSupport::startApp();
    QCOMPARE(App::registered(), &app);
}

void TestPreferencesStore::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    Platform::setPreferencesFolderOverride(dir_->path());
    // A fresh launch: a new application object, so no dictionary; the values as they are before
    // the first load.
    TestSupport::restartApp();
    PreferencesModule::display_ = 0;
    PreferencesModule::automaticPlay_ = false;
    PreferencesModule::preferencesWindowLeft_ = 0;
    PreferencesModule::preferencesWindowTop_ = 0;
    PreferencesModule::checkForUpdate_ = false;
    PreferencesModule::resetPreferences_ = false;
    recorder_.messages.clear();
    recorder_.calls.clear();
}

// A first launch that changes nothing writes the defaults, with no message on the way.
void TestPreferencesStore::launchWithoutFileThenQuit()
{
    PreferencesModule::loadPreferences();
    PreferencesModule::savePreferences();

    QCOMPARE(recorder_.messages, QStringList());
    QCOMPARE(readAll(file()), header() + "PREFERENCESWINDOWLEFT = -1\n"
                                         "PREFERENCESWINDOWTOP = -1\n"
                                         "DISPLAY = 0\n"
                                         "AUTOMATICPLAY = True\n"
                                         "CHECKFORUPDATE = False\n");
    QCOMPARE(strayFiles(), QStringList());
}

void TestPreferencesStore::load_data()
{
    QTest::addColumn<QByteArray>("content"); // a null array: no file at all
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("display");
    QTest::addColumn<bool>("automaticPlay");
    QTest::addColumn<bool>("checkForUpdate");

    QTest::newRow("no file") << QByteArray() << -1 << -1 << 0 << true << false;
    QTest::newRow("first worked file") << header() + body(-1, -1, 0, "True", "False") << -1 << -1 << 0 << true << false;
    QTest::newRow("second worked file") << header() + body(300, 200, 2, "False", "True") << 300 << 200 << 2 << false << true;
    QTest::newRow("keys in another order")
        << QByteArray("CHECKFORUPDATE = True\nDISPLAY = 1\nPREFERENCESWINDOWTOP = 5\nPREFERENCESWINDOWLEFT = 4\n")
        << 4 << 5 << 1 << true << true;
    QTest::newRow("empty values take the defaults")
        << QByteArray("PREFERENCESWINDOWLEFT = \nPREFERENCESWINDOWTOP = \nDISPLAY = \nAUTOMATICPLAY = \nCHECKFORUPDATE = \n")
        << -1 << -1 << 0 << true << false;
    QTest::newRow("AUTOMATICPLAY False") << QByteArray("AUTOMATICPLAY = False\n") << -1 << -1 << 0 << false << false;
    QTest::newRow("AUTOMATICPLAY yes is false") << QByteArray("AUTOMATICPLAY = yes\n") << -1 << -1 << 0 << false << false;
    QTest::newRow("CHECKFORUPDATE true is false") << QByteArray("CHECKFORUPDATE = true\n") << -1 << -1 << 0 << true << false;
    QTest::newRow("DISPLAY 7 stays 7") << QByteArray("DISPLAY = 7\n") << -1 << -1 << 7 << true << false;
    QTest::newRow("position 0 is a stored position")
        << QByteArray("PREFERENCESWINDOWLEFT = 0\nPREFERENCESWINDOWTOP = 0\n") << 0 << 0 << 0 << true << false;
    QTest::newRow("out-of-range numbers saturate")
        << QByteArray("PREFERENCESWINDOWLEFT = 99999999999\nPREFERENCESWINDOWTOP = -1e300\nDISPLAY = 1e999\n")
        << int32Max << int32Min << int32Max << true << false;
    // A value that is there but is no number reads as 0, not as the default.
    QTest::newRow("not numbers")
        << QByteArray("PREFERENCESWINDOWLEFT = nan\nPREFERENCESWINDOWTOP = inf\nDISPLAY = two\n") << 0 << 0 << 0 << true << false;
    QTest::newRow("edited name and version change nothing")
        << QByteArray("APPLICATIONNAME = XXXX\nAPPLICATIONVERSION = 9.9\n") << -1 << -1 << 0 << true << false;
    QTest::newRow("binary garbage") << bytes("\x89PNG\r\n\x1a\n\0\0\xff\xd8\xff\xe0 = \x01\x02\x03") << -1 << -1 << 0
                                    << true << false;
    QTest::newRow("a line of megabytes") << QByteArray(QByteArray(5 * 1024 * 1024, '=') + "\nDISPLAY = 2\n") << -1 << -1 << 2
                                         << true << false;
}

void TestPreferencesStore::load()
{
    QFETCH(QByteArray, content);
    if (!content.isNull())
        QVERIFY(writeAll(file(), content));

    PreferencesModule::loadPreferences();

    QTEST(int(PreferencesModule::preferencesWindowLeft_), "left");
    QTEST(int(PreferencesModule::preferencesWindowTop_), "top");
    QTEST(int(PreferencesModule::display_), "display");
    QTEST(PreferencesModule::automaticPlay_, "automaticPlay");
    QTEST(PreferencesModule::checkForUpdate_, "checkForUpdate");
    QCOMPARE(PreferencesModule::resetPreferences_, false);
    QCOMPARE(recorder_.messages, QStringList());
    // Loading never writes.
    QCOMPARE(readAll(file()), content.isNull() ? QByteArray() : content);
}

void TestPreferencesStore::save_data()
{
    QTest::addColumn<QByteArray>("before"); // the file read at launch; null: none
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("display");
    QTest::addColumn<bool>("automaticPlay");
    QTest::addColumn<bool>("checkForUpdate");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("second worked file") << QByteArray() << 300 << 200 << 2 << false << true
                                        << header() + body(300, 200, 2, "False", "True");
    QTest::newRow("DISPLAY 7 written back") << QByteArray("DISPLAY = 7\n") << -1 << -1 << 7 << true << false
                                            << header() + body(-1, -1, 7, "True", "False");
    QTest::newRow("extreme positions") << QByteArray() << int32Min << int32Max << -5 << true << false
                                       << header() + body(int32Min, int32Max, -5, "True", "False");
    QTest::newRow("comments, blanks and other keys are dropped")
        << QByteArray("# mine\n\nCOLOUR = red\nDISPLAY = 1\n") << -1 << -1 << 1 << true << false
        << header() + body(-1, -1, 1, "True", "False");
    QTest::newRow("edited name and version are rewritten")
        << QByteArray("APPLICATIONNAME = XXXX\nAPPLICATIONVERSION = 9.9\n") << 3 << 4 << 0 << false << false
        << header() + body(3, 4, 0, "False", "False");
    QTest::newRow("a longer file is replaced whole")
        << QByteArray(64 * 1024, '#') << -1 << -1 << 0 << true << false << header() + body(-1, -1, 0, "True", "False");
}

void TestPreferencesStore::save()
{
    QFETCH(QByteArray, before);
    if (!before.isNull())
        QVERIFY(writeAll(file(), before));
    PreferencesModule::loadPreferences();
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, display);
    QFETCH(bool, automaticPlay);
    QFETCH(bool, checkForUpdate);
    PreferencesModule::preferencesWindowLeft_ = left;
    PreferencesModule::preferencesWindowTop_ = top;
    PreferencesModule::display_ = display;
    PreferencesModule::automaticPlay_ = automaticPlay;
    PreferencesModule::checkForUpdate_ = checkForUpdate;

    PreferencesModule::savePreferences();

    QCOMPARE(recorder_.messages, QStringList());
    QTEST(readAll(file()), "after");
    QCOMPARE(strayFiles(), QStringList());

    // What was saved is what the next launch reads.
    TestSupport::restartApp();
    PreferencesModule::loadPreferences();
    QCOMPARE(int(PreferencesModule::preferencesWindowLeft_), left);
    QCOMPARE(int(PreferencesModule::preferencesWindowTop_), top);
    QCOMPARE(int(PreferencesModule::display_), display);
    QCOMPARE(PreferencesModule::automaticPlay_, automaticPlay);
    QCOMPARE(PreferencesModule::checkForUpdate_, checkForUpdate);
}

void TestPreferencesStore::reset_data()
{
    QTest::addColumn<QString>("present"); // what lies at the file's place at quit

    QTest::newRow("a stored file") << "file";
    QTest::newRow("no file") << "nothing";
    QTest::newRow("a folder that can't be deleted as a file") << "folder";
}

void TestPreferencesStore::reset()
{
    QFETCH(QString, present);
    if (present == u"file")
        QVERIFY(writeAll(file(), header() + body(300, 200, 2, "False", "True")));
    else if (present == u"folder")
        QVERIFY(QDir(dir_->path()).mkdir(Platform::applicationName()));
    PreferencesModule::loadPreferences();
    PreferencesModule::resetPreferences_ = true;
    PreferencesModule::display_ = 1;

    PreferencesModule::savePreferences();

    // Nothing is written and nothing is said, also when the delete fails.
    QCOMPARE(recorder_.messages, QStringList());
    QCOMPARE(QFileInfo::exists(file()), present == u"folder");
    QCOMPARE(QFileInfo(file()).isFile(), false);
    QCOMPARE(strayFiles(), QStringList());

    // The next launch starts from the defaults.
    TestSupport::restartApp();
    QCOMPARE(PreferencesModule::resetPreferences_, false);
    PreferencesModule::loadPreferences();
    QCOMPARE(int(PreferencesModule::preferencesWindowLeft_), -1);
    QCOMPARE(int(PreferencesModule::preferencesWindowTop_), -1);
    QCOMPARE(int(PreferencesModule::display_), 0);
    QCOMPARE(PreferencesModule::automaticPlay_, true);
    QCOMPARE(PreferencesModule::checkForUpdate_, false);
}

void TestPreferencesStore::missingFolder_data()
{
    QTest::addColumn<QString>("folder");

    QTest::newRow("a folder that isn't there") << "missing/deeper";
    QTest::newRow("a file where the folder should be") << "plain";
}

// The message at launch, the defaults for the run, the message again at quit, and no file.
void TestPreferencesStore::missingFolder()
{
    QFETCH(QString, folder);
    QVERIFY(writeAll(dir_->filePath(QStringLiteral("plain")), "DISPLAY = 2\n"));
    Platform::setPreferencesFolderOverride(dir_->filePath(folder));

    PreferencesModule::loadPreferences();

    QCOMPARE(recorder_.messages, QStringList{folderMissing});
    // Through the application object: front, beep, then the box.
    QCOMPARE(recorder_.calls, (QStringList{"front", "beep", "box"}));
    QCOMPARE(int(PreferencesModule::preferencesWindowLeft_), -1);
    QCOMPARE(int(PreferencesModule::preferencesWindowTop_), -1);
    QCOMPARE(int(PreferencesModule::display_), 0);
    QCOMPARE(PreferencesModule::automaticPlay_, true);
    QCOMPARE(PreferencesModule::checkForUpdate_, false);

    PreferencesModule::display_ = 2;
    PreferencesModule::savePreferences();

    QCOMPARE(recorder_.messages, (QStringList{folderMissing, folderMissing}));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"plain"});
    QCOMPARE(readAll(dir_->filePath(QStringLiteral("plain"))), QByteArray("DISPLAY = 2\n"));
}

void TestPreferencesStore::fileCannotBeCreated_data()
{
    QTest::addColumn<QString>("obstacle");

    QTest::newRow("a folder in the file's place") << "folder";
    QTest::newRow("a read-only preferences folder") << "read-only";
}

void TestPreferencesStore::fileCannotBeCreated()
{
    QFETCH(QString, obstacle);
    const QByteArray old = header() + body(300, 200, 2, "False", "True");
    if (obstacle == u"folder") {
        QVERIFY(QDir(dir_->path()).mkdir(Platform::applicationName()));
    } else {
        QVERIFY(writeAll(file(), old));
        QVERIFY(QFile::setPermissions(dir_->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QFile probe(dir_->filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("this user writes into read-only folders (root)");
        }
    }
    PreferencesModule::display_ = 1;

    PreferencesModule::savePreferences();

    QFile::setPermissions(dir_->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(recorder_.messages, QStringList{fileNotCreated});
    if (obstacle == u"folder")
        QVERIFY(QFileInfo(file()).isDir());
    else
        QCOMPARE(readAll(file()), old);
    QCOMPARE(strayFiles(), QStringList());
}

// A disk that fills part-way through the save (here: a file-size limit smaller than the new file)
// keeps the previous file whole and says the file could not be created.
void TestPreferencesStore::failedWriteKeepsOldFile()
{
    const QByteArray old = header() + body(300, 200, 2, "False", "True");
    QVERIFY(writeAll(file(), old));
    PreferencesModule::loadPreferences();
    PreferencesModule::display_ = 1;

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 40;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    PreferencesModule::savePreferences();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(recorder_.messages, QStringList{fileNotCreated});
    QCOMPARE(readAll(file()), old);
    QCOMPARE(strayFiles(), QStringList());
}

void TestPreferencesStore::creatorCodeOnTheFile()
{
    const QByteArray probe = QFile::encodeName(dir_->filePath(QStringLiteral("probe")));
    QVERIFY(writeAll(QString::fromLocal8Bit(probe), "x"));
    if (setxattr(probe.constData(), "user.test", "1", 1, 0) != 0)
        QSKIP("the temporary folder's file system keeps no extended attributes");
    QFile::remove(QString::fromLocal8Bit(probe));

    PreferencesModule::loadPreferences();
    PreferencesModule::savePreferences();

    char value[16] = {};
    const ssize_t size = getxattr(QFile::encodeName(file()).constData(), "user.creator", value, sizeof value);
    QCOMPARE(QByteArray(value, int(std::max<ssize_t>(size, 0))), Platform::creatorCode().toLatin1());
    QCOMPARE(recorder_.messages, QStringList());
}

// A preference file kept elsewhere and linked into the folder (as dotfile managers do) is
// rewritten where it lies; the link stays a link.
void TestPreferencesStore::linkedFileIsWrittenThrough()
{
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("dotfiles")));
    const QString target = dir_->filePath(QStringLiteral("dotfiles/Reelview"));
    QVERIFY(writeAll(target, "DISPLAY = 2\n"));
    QVERIFY(QFile::link(QStringLiteral("dotfiles/Reelview"), file()));
    PreferencesModule::loadPreferences();
    QCOMPARE(int(PreferencesModule::display_), 2);

    PreferencesModule::savePreferences();

    QVERIFY(QFileInfo(file()).isSymLink());
    QCOMPARE(readAll(target), header() + body(-1, -1, 2, "True", "False"));
    QCOMPARE(recorder_.messages, QStringList());
}

// A link to a file that isn't there yet: the first save makes it, where the link points.
void TestPreferencesStore::linkToAMissingFileCreatesIt()
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("Reelview"));
    QVERIFY(QFile::link(target, file()));

    PreferencesModule::savePreferences();

    QCOMPARE(recorder_.messages, QStringList());
    QVERIFY(QFileInfo(file()).isSymLink());
    QCOMPARE(readAll(target), header() + body(0, 0, 0, "False", "False"));
}

void TestPreferencesStore::whatIsNoRegularFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");  // what the save would replace: fifo, device, socket
    QTest::addColumn<int>("links");     // how many links lead there (0: it stands in the file's place)

    QTest::newRow("a link to a FIFO") << "fifo" << 1;
    QTest::newRow("a link to a device node") << "device" << 1;
    QTest::newRow("a link to a socket") << "socket" << 1;
    QTest::newRow("links to links to a device node") << "device" << 3;
    QTest::newRow("a FIFO in the file's place") << "fifo" << 0;
    QTest::newRow("a link that leads back to itself") << "loop" << 1;
}

// A save replaces a regular file only. As root a link to /dev/zero turned the device into a
// text file; now whatever is not a regular file stays as it was, and the save says so.
void TestPreferencesStore::whatIsNoRegularFileIsLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(int, links);
    QTemporaryDir elsewhere;
    const QString target = links == 0 ? file() : elsewhere.filePath(QStringLiteral("target"));
    const QByteArray path = QFile::encodeName(target);
    int listening = -1;
    mode_t type = 0;
    if (kind == u"fifo") {
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        type = S_IFIFO;
    } else if (kind == u"device") {
        if (::mknod(path.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("this user can't make device nodes (not root)");
        type = S_IFCHR;
    } else if (kind == u"socket") {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QCOMPARE(::bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        type = S_IFSOCK;
    }
    QString next = target;
    for (int i = links - 1; i >= 0; --i) {
        const QString link = i == 0 ? file() : elsewhere.filePath(QStringLiteral("link%1").arg(i));
        QVERIFY(QFile::link(kind == u"loop" ? link : next, link));
        next = link;
    }

    PreferencesModule::savePreferences();

    if (listening >= 0)
        ::close(listening);
    QCOMPARE(recorder_.messages, QStringList{fileNotCreated});
    if (type != 0) {
        struct stat st = {};
        QCOMPARE(::lstat(path.constData(), &st), 0);
        QCOMPARE(st.st_mode & S_IFMT, type);
    }
    if (links > 0)
        QVERIFY(QFileInfo(file()).isSymLink());
    QCOMPARE(strayFiles(), QStringList());
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".")),
             QStringList());
}

void TestPreferencesStore::linksOfOtherUsers_data()
{
    // The preferences folder: the test's own folder, or reached through a link in a folder that
    // everyone may write to (sticky, as /tmp), or through a link in a folder of the link's owner.
    QTest::addColumn<QString>("folder");
    // From the file's place to the file: whose each link is, in order ("own", "stranger's").
    QTest::addColumn<QStringList>("links");
    // What the last link (or the file's place) leads to: "own" file, "stranger's" file, "missing".
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("written");

    const QStringList none;
    QTest::newRow("a stranger's link to the user's file") << "plain" << QStringList{"stranger's"} << "own" << false;
    QTest::newRow("the user's link to a stranger's file") << "plain" << QStringList{"own"} << "stranger's" << false;
    QTest::newRow("a stranger's link to a stranger's file") << "plain" << QStringList{"stranger's"} << "stranger's" << false;
    QTest::newRow("a stranger's link to no file yet") << "plain" << QStringList{"stranger's"} << "missing" << false;
    QTest::newRow("the user's link through a stranger's link") << "plain" << QStringList{"own", "stranger's"} << "own" << false;
    QTest::newRow("a stranger's file in the file's place") << "plain" << none << "stranger's" << false;
    QTest::newRow("the folder is a stranger's link in a shared folder") << "stranger's link, shared" << none << "own" << false;
    QTest::newRow("the user's links to the user's file") << "plain" << QStringList{"own", "own"} << "own" << true;
    QTest::newRow("the user's link to no file yet") << "plain" << QStringList{"own"} << "missing" << true;
    QTest::newRow("the folder is the user's link in a shared folder") << "own link, shared" << none << "own" << true;
    // As /home may be a link of the system's to /var/home: its owner owns the folder it lies in.
    QTest::newRow("the folder is a link its folder's owner made") << "stranger's link, own folder" << none << "own" << true;
}

// The reported case: with the preference file (or its folder) a link that another user made in a
// shared folder, a save as root replaced the link's target, another user's file or /etc/passwd.
// A save goes through a link only where the link is the user's own, and replaces only the user's
// own file; a folder on the way is followed as the kernel's protected-symlinks rule allows.
// Whatever isn't written stays exactly as it was, and the save says so.
void TestPreferencesStore::linksOfOtherUsers()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, links);
    QFETCH(QString, target);
    QFETCH(bool, written);
    if (::geteuid() != 0)
        QSKIP("files of another user need root");
    const passwd *nobody = ::getpwnam("nobody");
    QVERIFY(nobody);
    const uid_t stranger = nobody->pw_uid;
    const auto ownedBy = [](const QString &path, uid_t uid) {
        return ::lchown(QFile::encodeName(path).constData(), uid, gid_t(-1)) == 0;
    };
    const auto ownerOf = [](const QString &path) {
        struct stat st = {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-2);
    };

    // The folder the save uses.
    QString prefs = dir_->path();
    if (folder != u"plain") {
        const QString shared = dir_->filePath(QStringLiteral("shared"));
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("shared")));
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("config")));
        if (folder.endsWith(u"shared"))
            QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        else
            QVERIFY(ownedBy(shared, stranger));
        prefs = shared + QStringLiteral("/link");
        QVERIFY(QFile::link(dir_->filePath(QStringLiteral("config")), prefs));
        QVERIFY(ownedBy(prefs, folder.startsWith(u"own") ? ::geteuid() : stranger));
        Platform::setPreferencesFolderOverride(prefs);
    }
    const QString place = QDir(prefs).filePath(Platform::applicationName());

    // The file, and the links that lead to it from the file's place.
    QTemporaryDir elsewhere;
    const QByteArray mine = "DISPLAY = 1\n";
    const QString file = links.isEmpty() ? place : elsewhere.filePath(QStringLiteral("file"));
    if (target != u"missing") {
        QVERIFY(writeAll(file, mine));
        QVERIFY(ownedBy(file, target == u"own" ? ::geteuid() : stranger));
    }
    QString next = file;
    for (qsizetype i = links.size() - 1; i >= 0; --i) {
        const QString link = i == 0 ? place : elsewhere.filePath(QStringLiteral("link%1").arg(i));
        QVERIFY(QFile::link(next, link));
        QVERIFY(ownedBy(link, links.at(i) == u"own" ? ::geteuid() : stranger));
        next = link;
    }
    const uid_t fileOwner = ownerOf(file);
    PreferencesModule::display_ = 2;

    PreferencesModule::savePreferences();

    Platform::setPreferencesFolderOverride(dir_->path());
    if (written) {
        QCOMPARE(recorder_.messages, QStringList());
        QCOMPARE(readAll(file), header() + body(0, 0, 2, "False", "False"));
        QCOMPARE(ownerOf(file), ::geteuid());
    } else {
        QCOMPARE(recorder_.messages, QStringList{fileNotCreated});
        QCOMPARE(QFileInfo::exists(file), target != u"missing");
        QCOMPARE(readAll(file), target == u"missing" ? QByteArray() : mine);
        QCOMPARE(ownerOf(file), fileOwner);
    }
    // The links are still the links they were, and nothing was left beside any of them.
    if (!links.isEmpty())
        QVERIFY(QFileInfo(place).isSymLink());
    QCOMPARE(ownerOf(place), links.isEmpty() ? ownerOf(file) : (links.constFirst() == u"own" ? ::geteuid() : stranger));
    for (const QString &where : {QDir(prefs).path(), elsewhere.path()}) {
        QStringList left = QDir(where).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.removeAll(Platform::applicationName());
        left.removeAll(QStringLiteral("file"));
        left = left.filter(QRegularExpression(QStringLiteral("^(?!link\\d)")));
        QCOMPARE(left, QStringList());
    }
}

void TestPreferencesStore::resetThroughLinks_data()
{
    QTest::addColumn<QString>("link"); // whose link, in a folder everyone may write to, leads to the folder
    QTest::addColumn<bool>("deleted");

    QTest::newRow("the user's own link") << "own" << true;
    QTest::newRow("a stranger's link") << "stranger's" << false;
}

// A reset deletes the file at quit: only where a save could have written it. Through a link that
// another user made in a shared folder, the file of that name wherever it points stays.
void TestPreferencesStore::resetThroughLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, deleted);
    if (::geteuid() != 0)
        QSKIP("a link of another user needs root");
    const QString shared = dir_->filePath(QStringLiteral("shared"));
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("shared")));
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("elsewhere")));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString folder = shared + QStringLiteral("/link");
    QVERIFY(QFile::link(dir_->filePath(QStringLiteral("elsewhere")), folder));
    const uid_t owner = link == u"own" ? ::geteuid() : ::getpwnam("nobody")->pw_uid;
    QCOMPARE(::lchown(QFile::encodeName(folder).constData(), owner, gid_t(-1)), 0);
    const QString target = dir_->filePath(QStringLiteral("elsewhere/") + Platform::applicationName());
    QVERIFY(writeAll(target, "DISPLAY = 1\n"));
    Platform::setPreferencesFolderOverride(folder);
    PreferencesModule::resetPreferences_ = true;

    PreferencesModule::savePreferences();

    Platform::setPreferencesFolderOverride(dir_->path());
    QCOMPARE(recorder_.messages, QStringList());
    QCOMPARE(QFileInfo::exists(target), !deleted);
}

void TestPreferencesStore::homeFromThePasswordDatabase_data()
{
    QTest::addColumn<QString>("home");   // "unset", or HOME's value; "<temp>" for a folder of the test's
    QTest::addColumn<QString>("config"); // XDG_CONFIG_HOME, or "unset"
    QTest::addColumn<QString>("expected"); // "<passwd>/.config", "<temp>/.config" or "<temp>/xdg"

    QTest::newRow("HOME unset") << "unset" << "unset" << "<passwd>/.config";
    QTest::newRow("HOME empty") << "" << "unset" << "<passwd>/.config";
    QTest::newRow("HOME relative") << "somewhere" << "unset" << "<passwd>/.config";
    QTest::newRow("HOME set") << "<temp>" << "unset" << "<temp>/.config";
    QTest::newRow("XDG_CONFIG_HOME set, HOME unset") << "unset" << "<temp>/xdg" << "<temp>/xdg";
}

// The reported case: with HOME unset, Reelview run as root made "//.config" (the root folder's)
// and kept its preferences there. The home folder then is the one the password database gives.
void TestPreferencesStore::homeFromThePasswordDatabase()
{
    QFETCH(QString, home);
    QFETCH(QString, config);
    QFETCH(QString, expected);
    const passwd *user = ::getpwuid(::geteuid());
    QVERIFY(user && user->pw_dir && user->pw_dir[0] == '/');
    const QString passwdHome = QFile::decodeName(user->pw_dir);
    const QString passwdConfig = QDir(passwdHome).filePath(QStringLiteral(".config"));
    // What this test may make on the way (the real home's .config where it was missing, and
    // the root folder's before the mend): removed again below.
    const bool hadPasswdConfig = QFileInfo::exists(passwdConfig);
    const bool hadRootConfig = QFileInfo::exists(QStringLiteral("/.config"));
    const bool relative = !home.isEmpty() && home != u"unset" && !home.startsWith(u'<');
    const bool hadRelative = relative && QFileInfo::exists(home);
    const auto fill = [this, &passwdHome](QString text) {
        return text.replace(QLatin1String("<passwd>"), passwdHome).replace(QLatin1String("<temp>"), dir_->path());
    };
    const QByteArray savedHome = qgetenv("HOME");
    const bool hadHome = qEnvironmentVariableIsSet("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    if (home == u"unset")
        qunsetenv("HOME");
    else
        qputenv("HOME", QFile::encodeName(fill(home)));
    if (config == u"unset")
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(fill(config)));
    Platform::setPreferencesFolderOverride(QString());

    const QString chosen = Platform::preferencesFolder();

    Platform::setPreferencesFolderOverride(dir_->path());
    if (hadHome)
        qputenv("HOME", savedHome);
    else
        qunsetenv("HOME");
    qputenv("XDG_CONFIG_HOME", savedConfig);
    if (!hadRootConfig)
        QDir().rmdir(QStringLiteral("/.config"));
    if (!hadPasswdConfig)
        QDir().rmdir(passwdConfig);
    if (relative && !hadRelative)
        QDir(home).removeRecursively();
    QCOMPARE(QDir::cleanPath(chosen), QDir::cleanPath(fill(expected)));
}

void TestPreferencesStore::preferenceFileNames_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("the application's name") << "/home/u/.config" << "Reelview" << "/home/u/.config/Reelview";
    QTest::newRow("folder with a trailing slash") << "/home/u/.config/" << "Reelview" << "/home/u/.config/Reelview";
    QTest::newRow("no folder") << "" << "Reelview" << "";
    QTest::newRow("no name") << "/tmp" << "" << "";
    QTest::newRow("dot") << "/tmp" << "." << "";
    QTest::newRow("dot dot") << "/tmp" << ".." << "";
    QTest::newRow("a slash") << "/tmp" << "a/b" << "";
    QTest::newRow("a NUL") << "/tmp" << QString::fromUtf8("a\0b", 3) << "";
}

void TestPreferencesStore::preferenceFileNames()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QTEST(PreferencesModule::preferenceFile(folder, name), "expected");
}

int main(int argc, char **argv)
{
    // Belt and braces: even the real preferences folder is a temporary one in this process.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));

    TestPreferencesStore test;
    return TestSupport::runWithApp(argc, argv, &test);
}

#include "tst_preferencesstore.moc"
