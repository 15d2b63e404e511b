// The application object: what goes with it, the unhandled-exception report, the system's quit
// request, messages.
#include "app/app.h"
#include "dialogs/aboutwindow.h"
#include "dialogs/preferenceswindow.h"
#include "menu/menu.h"
#include "menu/menudispatcher.h"
#include "platform/movie/earlyopen.h"
#include "platform/movie/movie.h"
#include "platform/process/exception.h"
#include "platform/process/usermessage.h"
#include "platform/window/services.h"
#include "platform/window/timer.h"
#include "player/filetypes.h"
#include "player/mainwindow.h"
#include "prefs/commonpreferencesmodule.h"
#include "prefs/displaymode.h"
#include "prefs/preferencesmodule.h"
#include "testsupport.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

// Subclass of the platform's runtime exception with a type of its own, so the report rows can
// check a type name that differs from the base class; the reports print it as "(anonymous
// namespace)::CustomError".
class CustomError : public Platform::RuntimeException {
public:
    // Passes message and number unchanged to the base, and the report prints them as its Message
    // and Number lines.
    CustomError(const QString &message, int number) : RuntimeException(message, number) {}
};

// Receives a custom event and throws from its handler, as a faulty window would.
class ThrowingObject : public QObject {
public:
    // Throws only for QEvent::User, and every other event goes to QObject::event, so the object is
    // made and destroyed normally around the one throwing delivery.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw CustomError(QStringLiteral("from an event"), 7);
        return QObject::event(e);
    }
};

} // namespace

// Each private slot is a Qt Test function run against an application object that exists before it,
// and cleanup replaces that object after every function, so a test that ends or changes the
// application leaves a fresh one for the next.
class TestApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls cleanup after each test function, so state a test leaves behind, such as a
    // preference value or a replaced service, doesn't reach the next one.
    void cleanup() { TestSupport::restartApp(); }

    // The application object that goes takes what lives as long as it with it: its windows, its
    // menu bar with the handlers bound to it, the values of its run. The next one starts as a
    // launch does.
    void endingTheApplicationObjectLeavesNothingBehind()
    {
        App *first = App::registered();
        QVERIFY(first);
        // QPointer clears itself when its object is deleted, which is how the checks after endApp
        // tell that each window and the menu bar were destroyed rather than only hidden.
        QPointer<MainWindow> movie = MainWindow::instance();
        QPointer<PreferencesWindow> preferences = PreferencesWindow::instance();
        // The About window is opened through its menu command and then looked up among the
        // top-level widgets, because dispatch returns only whether the command was handled.
        QVERIFY(MenuDispatcher::instance().dispatch(QStringLiteral("AppleAbout")));
        QPointer<AboutWindow> about;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<AboutWindow *>(w))
                about = found;
        QVERIFY(about);
        QPointer<Menu> bar = first->menuBar();
        QVERIFY(bar);
        // The movie window uses the application's menu bar, so ending the application has to take
        // the bar out of the window too.
        QCOMPARE(movie->menuBar(), bar.data());
        QVERIFY(MenuDispatcher::instance().hasWindowHandler(QStringLiteral("FileOpen")));
        // Each of these values is set away from its launch value, so the comparisons after endApp
        // show a real reset and not a value that was never changed.
        first->launch().opened = true;
        PreferencesModule::display_ = DisplayMode::windowWithProportions;
        PreferencesModule::automaticPlay_ = false;
        PreferencesModule::preferencesWindowLeft_ = 10;
        PreferencesModule::preferencesWindowTop_ = 20;
        PreferencesModule::checkForUpdate_ = true;
        PreferencesModule::resetPreferences_ = true;
        // A one-line preferences file is written and loaded so the shared dictionary exists before
        // the application ends; the temporary folder and its files go when the test returns.
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("Reelview")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("DISPLAY = 1\n");
        file.close();
        CommonPreferencesModule::loadFile(file.fileName());
        QVERIFY(CommonPreferencesModule::dictionary_);
        QVERIFY(FileTypes::pAny() && FileTypes::pVideo());
        int beeps = 0;
        // The beep is replaced by a counter, and after the restart the call further down must
        // reach the desktop's own beep, which leaves the count at 0.
        Platform::Services::instance().beep = [&beeps] { ++beeps; };
        // A file read at launch whose open never came (a quit before it).
        QFile named(folder.filePath(QStringLiteral("named at launch.mp4")));
        QVERIFY(named.open(QIODevice::WriteOnly));
        named.write("not much of a movie");
        named.close();
        // Starts reading the file as a launch would, which leaves an open waiting that ending the
        // application must drop.
        Platform::EarlyOpen::start(named.fileName());
        QVERIFY(Platform::EarlyOpen::waiting());

        // Everything set up above must be gone, or back at its launch value, once this returns.
        TestSupport::endApp();
        QVERIFY(!App::registered());
        QVERIFY(!movie);
        QVERIFY(!preferences);
        QVERIFY(!about);
        QVERIFY(!bar);
        QVERIFY(!MainWindow::existingInstance());
        QVERIFY(!PreferencesWindow::existingInstance());
        QVERIFY(!Menu::existingInstance());
        // With no application registered, both the dispatcher and the message box throw
        // NilObjectException instead of returning.
        QVERIFY_THROWS_EXCEPTION(Platform::NilObjectException, MenuDispatcher::instance());
        QVERIFY_THROWS_EXCEPTION(Platform::NilObjectException, Platform::displayMessage(QStringLiteral("to nobody")));
        QVERIFY(!CommonPreferencesModule::dictionary_);
        QVERIFY(!FileTypes::pAny() && !FileTypes::pVideo());
        // Launch values: full screen without proportions, automatic play on, both window
        // coordinates -1, and the update check and the reset off.
        QCOMPARE(PreferencesModule::display_, DisplayMode::fullScreenWithoutProportions);
        QCOMPARE(PreferencesModule::automaticPlay_, true);
        QCOMPARE(PreferencesModule::preferencesWindowLeft_, -1);
        QCOMPARE(PreferencesModule::preferencesWindowTop_, -1);
        QCOMPARE(PreferencesModule::checkForUpdate_, false);
        QCOMPARE(PreferencesModule::resetPreferences_, false);
        // The movie open time-out is checked as well, even though this test never changed it.
        QCOMPARE(Platform::Movie::openTimeout(), Platform::Movie::defaultOpenTimeout);
        QVERIFY(!Platform::EarlyOpen::waiting());

        // The new application must not inherit the old launch's opened flag or the window handlers
        // bound to the old movie window, while application handlers such as the About command are
        // bound again by the start.
        App &next = TestSupport::startApp();
        QCOMPARE(App::registered(), &next);
        QVERIFY(!next.launch().opened);
        QVERIFY(next.menuBar());
        QCOMPARE(next.menuBar(), Menu::existingInstance());
        QVERIFY(!MenuDispatcher::instance().hasWindowHandler(QStringLiteral("FileOpen")));
        QVERIFY(MenuDispatcher::instance().hasApplicationHandler(QStringLiteral("AppleAbout")));
        // The desktop's own beep again, not the one this test put in.
        Platform::Services::instance().beep();
        QCOMPARE(beeps, 0);
    }

    // Rows build the report line by line: the header, the type, the number, a Message line only
    // when the message is non-empty, then the stack with "Stack: " before its first entry and "- "
    // before each later one, four entries at most. With entries a to e, e is dropped and the
    // report ends "Stack: a", "- b", "- c", "- d".
    void reportLines_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<QStringList>("expected");
        // The type line holds the demangled class name, anonymous namespace included.
        const QString type = QStringLiteral("Type: (anonymous namespace)::CustomError");
        QTest::newRow("empty message, empty stack")
            << QString() << 0 << QStringList()
            << QStringList{"Unhandled exception", type, "Number: 0"};
        QTest::newRow("message and negative number")
            << "disk gone" << -43 << QStringList()
            << QStringList{"Unhandled exception", type, "Number: -43", "Message: disk gone"};
        QTest::newRow("one stack entry")
            << "m" << 1 << QStringList{"a"}
            << QStringList{"Unhandled exception", type, "Number: 1", "Message: m", "Stack: a"};
        QTest::newRow("two stack entries")
            << "m" << 1 << QStringList{"a", "b"}
            << QStringList{"Unhandled exception", type, "Number: 1", "Message: m", "Stack: a", "- b"};
        // The largest int, 2147483647, is printed in full.
        QTest::newRow("five entries show four")
            << "m" << 2147483647 << QStringList{"a", "b", "c", "d", "e"}
            << QStringList{"Unhandled exception", type, "Number: 2147483647", "Message: m", "Stack: a", "- b", "- c", "- d"};
    }

    // The stack is set by hand because this error is never thrown, so each row controls its
    // entries exactly.
    void reportLines()
    {
        QFETCH(QString, message);
        QFETCH(int, number);
        QFETCH(QStringList, stack);
        QFETCH(QStringList, expected);
        CustomError error(message, number);
        error.setStack(stack);
        const QString report = App::unhandledExceptionReport(&error);
        // Comparing the split lines checks every line and its order at once.
        QCOMPARE(report.split(u'\n'), expected);
        QVERIFY(!report.endsWith(u'\n'));
    }

    // A null exception still gives a report, cut down to its header line, and the handler returns
    // true.
    void reportWithoutExceptionObject()
    {
        TestSupport::RecordingServices services;
        QVERIFY(App::registered()->Event_UnhandledException(nullptr));
        QCOMPARE(services.messages, QStringList{"Unhandled exception"});
    }

    // An exception outside the platform's hierarchy is reported with its standard type name and
    // its what() text; value() gives an empty string for a missing line, so a short report fails
    // the comparison instead of crashing.
    void reportOfForeignException()
    {
        const std::runtime_error error("bad thing");
        const QStringList lines = App::unhandledExceptionReport(&error).split(u'\n');
        QCOMPARE(lines.value(1), QStringLiteral("Type: std::runtime_error"));
        QCOMPARE(lines.value(3), QStringLiteral("Message: bad thing"));
    }

    // No setStack call here: the exception carries a filled stack by the time it is caught.
    void thrownExceptionCarriesItsStack()
    {
        try {
            throw CustomError(QStringLiteral("x"), 3);
        } catch (const Platform::RuntimeException &e) {
            QVERIFY(!e.stack().isEmpty());
        }
    }

    // An exception escaping a menu command, a timer tick or an event is reported and Reelview
    // goes on with the next command.
    void exceptionsEscapingHandlersAreReported()
    {
        // Three reports are expected, in the order the handlers ran: the command, the timer tick,
        // then the event.
        TestSupport::RecordingServices services;
        auto &dispatcher = MenuDispatcher::instance();
        dispatcher.registerApplicationHandler(QStringLiteral("TestThrow"), []() -> bool {
            throw CustomError(QStringLiteral("from a command"), 5);
        });
        // A command whose handler throws counts as not handled: the report is made and dispatch
        // returns false instead of letting the exception out.
        QVERIFY(!dispatcher.dispatch(QStringLiteral("TestThrow")));

        Platform::Timer timer;
        timer.action = [](Platform::Timer &) { throw CustomError(QStringLiteral("from a tick"), 6); };
        // Period 1 in single mode gives one tick soon after, and the wait allows up to patienceMs
        // for both reports so far.
        timer.setPeriod(1);
        timer.setMode(Platform::Timer::ModeSingle);
        QTRY_COMPARE_WITH_TIMEOUT(services.messages.size(), 2, TestSupport::patienceMs);
        // Mode 0 after its tick: the fire-once timer has turned itself off even though its action
        // threw.
        QCOMPARE(timer.mode(), 0);

        ThrowingObject object;
        QEvent event(QEvent::User);
        // sendEvent delivers at once, so the third report is checked without waiting, and the
        // exception thrown in event() doesn't reach this test.
        QCoreApplication::sendEvent(&object, &event);
        QCOMPARE(services.messages.size(), 3);

        QVERIFY(services.messages.at(0).contains(QLatin1String("Message: from a command")));
        QVERIFY(services.messages.at(1).contains(QLatin1String("Message: from a tick")));
        QVERIFY(services.messages.at(2).contains(QLatin1String("Number: 7")));
        // Every report starts with the same header and a Type line, whatever its source.
        for (const QString &m : std::as_const(services.messages))
            QVERIFY(m.startsWith(QLatin1String("Unhandled exception\nType: ")));
    }

    // A repeating timer whose action rests stops ticking until the UI thread gets an event that
    // is not a timer's tick; then it ticks again. Fire-once timers ignore it.
    void restingTimerWakesWithTheNextEvent()
    {
        // Events still queued from earlier work are delivered first, so none of them can wake the
        // resting timer before the checks below.
        QCoreApplication::sendPostedEvents();
        int ticks = 0;
        Platform::Timer resting;
        // Rests on the second tick only; once it is woken the count goes past 2 and the action
        // doesn't rest again.
        resting.action = [&ticks](Platform::Timer &timer) {
            if (++ticks == 2)
                timer.rest();
        };
        resting.setPeriod(1);
        resting.setMode(Platform::Timer::ModeMultiple);
        QTRY_VERIFY_WITH_TIMEOUT(resting.isResting(), TestSupport::patienceMs);
        // Exactly 2, because a resting timer gets no tick while it rests.
        QCOMPARE(ticks, 2);

        // Another timer's ticks are no news.
        int otherTicks = 0;
        Platform::Timer other;
        other.action = [&otherTicks](Platform::Timer &) { ++otherTicks; };
        other.setPeriod(1);
        other.setMode(Platform::Timer::ModeMultiple);
        // At least 20 ticks of another timer go by, yet the resting one stays asleep with its
        // count still at 2.
        QTRY_VERIFY_WITH_TIMEOUT(otherTicks >= 20, TestSupport::patienceMs);
        other.setMode(Platform::Timer::ModeOff);
        QVERIFY(resting.isResting());
        QCOMPARE(ticks, 2);

        // Anything else is: a message from another thread, input, a window's change.
        QObject receiver;
        // A plain event posted to an unrelated object is enough to wake the resting timer, and a
        // count of 4 shows it ticked at least twice more.
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 4, TestSupport::patienceMs);
        QVERIFY(!resting.isResting());

        // Turned off while resting, it stays off whatever comes.
        ticks = 0;
        // This action rests after every tick, so the timer is resting again after its next tick.
        resting.action = [&ticks](Platform::Timer &timer) {
            ++ticks;
            timer.rest();
        };
        QTRY_VERIFY_WITH_TIMEOUT(resting.isResting(), TestSupport::patienceMs);
        // Turning the timer off clears its resting state, and the event flushed below must then
        // not tick it.
        resting.setMode(Platform::Timer::ModeOff);
        QVERIFY(!resting.isResting());
        const int before = ticks;
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        // sendPostedEvents delivers the event now, so any wake-up would already have ticked before
        // the comparison.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(ticks, before);

        Platform::Timer once;
        bool fired = false;
        once.action = [&fired](Platform::Timer &timer) {
            fired = true;
            timer.rest();
        };
        once.setPeriod(1);
        once.setMode(Platform::Timer::ModeSingle);
        // A fire-once timer fires once, and its call to rest doesn't leave it resting.
        QTRY_VERIFY_WITH_TIMEOUT(fired, TestSupport::patienceMs);
        QVERIFY(!once.isResting());
    }

    // The text passes through untouched: quotes and trailing blanks stay, and an empty message
    // still gets its box.
    void displayMessageOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << "Hello \"there\"  ";
        QTest::newRow("empty") << QString();
    }

    void displayMessageOrder()
    {
        QFETCH(QString, text);
        TestSupport::RecordingServices services;
        App::registered()->displayMessage(text);
        // The window comes to the front first, then the beep, then the box, and the box shows the
        // message exactly as given.
        QCOMPARE(services.calls, (QStringList{"front", "beep", "box"}));
        QCOMPARE(services.messages, QStringList{text});
    }

    void helpCommandsOpenTheMakersPages()
    {
        TestSupport::RecordingServices services;
        auto &dispatcher = MenuDispatcher::instance();
        for (const char *name : {"HelpWebsite", "HelpContact", "HelpDocumentation", "HelpTranslate"})
            QVERIFY(dispatcher.dispatch(QString::fromLatin1(name)));
        QCOMPARE(services.urls, (QStringList{"www.quillmere.example", "www.quillmere.example/contacts.php",
                                             "www.quillmere.example/contentsgrid.php",
                                             "www.quillmere.example/translate.php"}));
        // Opened: nothing to tell.
        QVERIFY(services.messages.isEmpty());
    }

    // Without a browser the desktop's opener (xdg-open) starts and then fails; the person is told,
    // with the address. The desktop's real opener is used here, played by a script on PATH.
    void helpPageThatNoBrowserOpensIsReported_data()
    {
        QTest::addColumn<QString>("opener"); // the script's body after its shebang; "" none on PATH
        QTest::addColumn<bool>("reported");
        // An exit with any status other than 0, or an end by a signal, counts as a page not
        // opened.
        QTest::newRow("no method to open it (status 3)") << "exit 3" << true;
        QTest::newRow("the browser failed (status 4)") << "exit 4" << true;
        QTest::newRow("killed by a signal") << "kill -9 $$" << true;
        QTest::newRow("opened") << "exit 0" << false;
        // With no script the folder on PATH is empty, so no opener can be started at all, and that
        // is reported the same way.
        QTest::newRow("no opener at all") << "" << true;
    }

    void helpPageThatNoBrowserOpensIsReported()
    {
        QFETCH(QString, opener);
        QFETCH(bool, reported);
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString asked = bin.filePath(QStringLiteral("asked"));
        // The script writes its first argument to the asked file before running the row's body, so
        // each row with a script can check which address the opener got.
        if (!opener.isEmpty()) {
            QFile script(bin.filePath(QStringLiteral("xdg-open")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\necho \"$1\" >\"%1\"\n%2\n").arg(asked, opener).toUtf8());
            script.close();
            // The owner's execute bit is enough for the opener to be started from PATH.
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        // Nothing but the script is found, whatever the machine has installed.
        const QByteArray path = qgetenv("PATH"), browser = qgetenv("BROWSER"), defaultBrowser = qgetenv("DEFAULT_BROWSER");
        // PATH holds only the temporary folder, and the two browser variables are unset, so the
        // script is the only opener the desktop code can reach.
        qputenv("PATH", QFile::encodeName(bin.path()));
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        // Restores the three variables on every way out, failed checks included; isNull tells an
        // unset variable from one set to empty, so one that was unset is unset again rather than
        // set empty.
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            browser.isNull() ? qunsetenv("BROWSER") : qputenv("BROWSER", browser);
            defaultBrowser.isNull() ? qunsetenv("DEFAULT_BROWSER") : qputenv("DEFAULT_BROWSER", defaultBrowser);
        });

        TestSupport::RecordingServices services;
        // reset() gives this object the desktop's own functions; only its showUrl is copied into
        // the shared instance, so the opener is the real one while the front, beep and box calls
        // stay recorded.
        Platform::Services desktop;
        desktop.reset();
        Platform::Services::instance().showUrl = desktop.showUrl;
        QVERIFY(MenuDispatcher::instance().dispatch(QStringLiteral("HelpContact")));
        const QString expected =
            QStringLiteral("The web page \"http://www.quillmere.example/contacts.php\" could not be opened in a web browser.");
        if (reported) {
            // The report comes after the opener has ended, not within dispatch, hence the wait; 20
            // s leaves room for a slow process start.
            QTRY_COMPARE_WITH_TIMEOUT(services.messages, QStringList{expected}, 20000);
            QCOMPARE(services.calls, (QStringList{"front", "beep", "box"}));
        } else {
            // The opener was given the address, has ended and its end has been dealt with.
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(asked) && qApp->findChildren<QProcess *>().isEmpty(), 20000);
            QCoreApplication::sendPostedEvents();
            QVERIFY(services.messages.isEmpty());
        }
        if (!opener.isEmpty()) {
            QFile given(asked);
            QVERIFY(given.open(QIODevice::ReadOnly));
            QCOMPARE(given.readAll(), QByteArray("http://www.quillmere.example/contacts.php\n"));
        }
    }

    // Each Help page names its own address when it can't be opened.
    void helpPagesNameTheirAddress_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("address");
        QTest::newRow("website") << "HelpWebsite" << "http://www.quillmere.example";
        QTest::newRow("contact") << "HelpContact" << "http://www.quillmere.example/contacts.php";
        QTest::newRow("documentation") << "HelpDocumentation" << "http://www.quillmere.example/contentsgrid.php";
        QTest::newRow("translate") << "HelpTranslate" << "http://www.quillmere.example/translate.php";
    }

    void helpPagesNameTheirAddress()
    {
        QFETCH(QString, command);
        QFETCH(QString, address);
        TestSupport::RecordingServices services;
        // With browserMissing set, each command's page counts as not opened, and the one message
        // names that command's full address.
        services.browserMissing = true;
        QVERIFY(MenuDispatcher::instance().dispatch(command));
        QCOMPARE(services.messages,
                 QStringList{QStringLiteral("The web page \"%1\" could not be opened in a web browser.").arg(address)});
    }

    // Only the pair aevt and quit is handled; another class with the same id, another id, or two
    // empty strings each return false.
    void appleEvents_data()
    {
        QTest::addColumn<QString>("eventClass");
        QTest::addColumn<QString>("eventID");
        QTest::addColumn<bool>("handled");
        QTest::newRow("open application") << "aevt" << "oapp" << false;
        QTest::newRow("other class") << "core" << "quit" << false;
        QTest::newRow("empty") << "" << "" << false;
        // Last: once the application has been asked to quit, no further event loop runs.
        QTest::newRow("quit") << "aevt" << "quit" << true;
    }

    // The quit request closes the movie window, whose Close event ends the event loop with 0.
    void appleEvents()
    {
        QFETCH(QString, eventClass);
        QFETCH(QString, eventID);
        QFETCH(bool, handled);
        // The application that cleanup started has no movie window yet.
        QVERIFY(!MainWindow::existingInstance());
        QEventLoop loop;
        bool result = false;
        // The handler runs inside the loop, as a real request would; when it returns false, the
        // loop is ended at once with 99.
        QTimer::singleShot(0, &loop, [&] {
            result = App::registered()->Event_HandleAppleEvent(eventClass, eventID);
            if (!result)
                loop.exit(99);
        });
        // A five-second guard ends the loop with 98 if nothing else does, so a quit that never
        // closes the window fails the status check instead of hanging.
        QTimer::singleShot(5000, &loop, [&] { loop.exit(98); });
        const int status = loop.exec();
        QCOMPARE(result, handled);
        // Status 0 means the movie window's close ended the loop, not the guard.
        QCOMPARE(status, handled ? 0 : 99);
        // Quitting before any window existed created one on the way; otherwise none was made.
        QCOMPARE(MainWindow::existingInstance() != nullptr, handled);
    }
};

REELVIEW_TEST_MAIN(TestApp)
#include "tst_app.moc"
