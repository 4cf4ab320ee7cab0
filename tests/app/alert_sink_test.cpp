/*
 * Shows real Qt message boxes through the alert sink and checks both their contents and the answer
 * the caller gets. Each test installs the sink for its own scope and arms a BoxAnswerer, whose
 * timers on the interface thread click a button once a box is modal. A call from the interface
 * thread blocks in its box, while a call from a worker waits until the interface thread processes
 * events or calls ServePending.
 */
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <thread>

#include "box_answerer.h"
#include "platform/qt/qt_alert_sink.h"
#include "qt_app.h"

namespace {

using testing_qt::BoxAnswerer;

TEST(QtAlertSink, WarningAndQuestionBoxes) {
    testing_qt::App();
    platform::qt::CQtAlertSink sink;
    platform::ScopedAlertSink scoped(sink);
    BoxAnswerer answerer;
    // Armed before the call, because ShowWarning returns only after the box is answered and this
    // timer is what answers it.
    answerer.Arm(QMessageBox::Ok);
    platform::ShowWarning("There is nothing to capture.");
    EXPECT_EQ(answerer.title, "Lumenfold");
    EXPECT_EQ(answerer.text, "There is nothing to capture.");
    EXPECT_EQ(answerer.icon, QMessageBox::Warning);
    answerer.Arm(QMessageBox::No);
    EXPECT_FALSE(platform::AskYesNo("Are you sure you want exit Lumenfold?"));
    answerer.Arm(QMessageBox::Yes);
    EXPECT_TRUE(platform::AskYesNo("Are you sure you want exit Lumenfold?"));
    EXPECT_EQ(answerer.seen, 3);
}

TEST(QtAlertSink, AnotherThreadWaitsUntilTheBoxIsAnswered) {
    testing_qt::App();
    platform::qt::CQtAlertSink sink;
    platform::ScopedAlertSink scoped(sink);
    std::atomic<bool> returned{false};
    std::atomic<bool> answer{false};
    std::thread worker([&] {
        answer = platform::AskYesNo("Question from the emulation thread");
        returned = true;
    });
    // The worker is blocked until the interface thread shows and answers.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned);
    BoxAnswerer answerer;
    answerer.Arm(QMessageBox::Yes);
    while (!returned) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_TRUE(answer);
    EXPECT_EQ(answerer.text, "Question from the emulation thread");
}

TEST(QtAlertSink, ServePendingShowsQueuedAlertsWithoutTheEventLoop) {
    testing_qt::App();
    platform::qt::CQtAlertSink sink;
    platform::ScopedAlertSink scoped(sink);
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        platform::ShowWarning("Error from the ending thread");
        returned = true;
    });
    BoxAnswerer answerer;
    answerer.Arm(QMessageBox::Ok);
    // Nothing here processes events, so the answerer's timer can fire only while ServePending has
    // the box up.
    while (!returned) {
        sink.ServePending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    worker.join();
    EXPECT_EQ(answerer.text, "Error from the ending thread");
}

}  // namespace
