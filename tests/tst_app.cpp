// The application object: the unhandled-exception report, the system's quit request, messages.
#include "app/app.h"
#include "menu/menudispatcher.h"
#include "platform/process/exception.h"
#include "platform/window/services.h"
#include "platform/window/timer.h"
#include "player/mainwindow.h"
#include "testsupport.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

class CustomError : public Platform::RuntimeException {
public:
    CustomError(const QString &message, int number) : RuntimeException(message, number) {}
};

// Receives a custom event and throws from its handler, as a faulty window would.
class ThrowingObject : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw CustomError(QStringLiteral("from an event"), 7);
        return QObject::event(e);
    }
};

} // namespace

class TestApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        delete MainWindow::existingInstance();
    }

    void reportLines_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<QStringList>("expected");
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
        QTest::newRow("five entries show four")
            << "m" << 2147483647 << QStringList{"a", "b", "c", "d", "e"}
            << QStringList{"Unhandled exception", type, "Number: 2147483647", "Message: m", "Stack: a", "- b", "- c", "- d"};
    }

    void reportLines()
    {
        QFETCH(QString, message);
        QFETCH(int, number);
        QFETCH(QStringList, stack);
        QFETCH(QStringList, expected);
        CustomError error(message, number);
        error.setStack(stack);
        const QString report = App::unhandledExceptionReport(&error);
        QCOMPARE(report.split(u'\n'), expected);
        QVERIFY(!report.endsWith(u'\n'));
    }

    void reportWithoutExceptionObject()
    {
        TestSupport::RecordingServices services;
        QVERIFY(App::registered()->Event_UnhandledException(nullptr));
        QCOMPARE(services.messages, QStringList{"Unhandled exception"});
    }

    void reportOfForeignException()
    {
        const std::runtime_error error("bad thing");
        const QStringList lines = App::unhandledExceptionReport(&error).split(u'\n');
        QCOMPARE(lines.value(1), QStringLiteral("Type: std::runtime_error"));
        QCOMPARE(lines.value(3), QStringLiteral("Message: bad thing"));
    }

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
        TestSupport::RecordingServices services;
        auto &dispatcher = MenuDispatcher::instance();
        dispatcher.registerApplicationHandler(QStringLiteral("TestThrow"), []() -> bool {
            throw CustomError(QStringLiteral("from a command"), 5);
        });
        QVERIFY(!dispatcher.dispatch(QStringLiteral("TestThrow")));

        Platform::Timer timer;
        timer.action = [](Platform::Timer &) { throw CustomError(QStringLiteral("from a tick"), 6); };
        timer.setPeriod(1);
        timer.setMode(Platform::Timer::ModeSingle);
        QTRY_COMPARE(services.messages.size(), 2);
        QCOMPARE(timer.mode(), 0);

        ThrowingObject object;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&object, &event);
        QCOMPARE(services.messages.size(), 3);

        QVERIFY(services.messages.at(0).contains(QLatin1String("Message: from a command")));
        QVERIFY(services.messages.at(1).contains(QLatin1String("Message: from a tick")));
        QVERIFY(services.messages.at(2).contains(QLatin1String("Number: 7")));
        for (const QString &m : std::as_const(services.messages))
            QVERIFY(m.startsWith(QLatin1String("Unhandled exception\nType: ")));
    }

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
    }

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
        QVERIFY(!MainWindow::existingInstance());
        QEventLoop loop;
        bool result = false;
        QTimer::singleShot(0, &loop, [&] {
            result = App::registered()->Event_HandleAppleEvent(eventClass, eventID);
            if (!result)
                loop.exit(99);
        });
        QTimer::singleShot(5000, &loop, [&] { loop.exit(98); });
        const int status = loop.exec();
        QCOMPARE(result, handled);
        QCOMPARE(status, handled ? 0 : 99);
        // Quitting before any window existed created one on the way; otherwise none was made.
        QCOMPARE(MainWindow::existingInstance() != nullptr, handled);
    }
};

REELVIEW_TEST_MAIN(TestApp)
#include "tst_app.moc"
