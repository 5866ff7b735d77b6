#pragma once
// A check that runs every few milliseconds while a modal window (a dialog,
// the preview) runs its own event loop and the test's call waits inside it.
// At the deadline the test fails and the modal window is closed, so the
// waiting call returns instead of hanging until the suite's timeout.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace testutil {

class ModalPoll {
public:
    static constexpr std::chrono::milliseconds kDeadline = std::chrono::minutes(5);

    explicit ModalPoll(std::function<void()> check, std::chrono::milliseconds deadline = kDeadline)
        : check_(std::move(check)), deadline_(deadline), wait_(deadline)
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    void stop() { timer_.stop(); }

private:
    void tick()
    {
        if (!deadline_.hasExpired()) {
            check_();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (!expired_) {
            expired_ = true;
            ADD_FAILURE() << "still waiting after " << wait_.count() << " ms; closing "
                          << (modal ? modal->objectName().toStdString() : std::string("nothing"));
        }
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else if (modal)
            modal->close();
    }

    std::function<void()> check_;
    QDeadlineTimer deadline_;
    std::chrono::milliseconds wait_;
    QTimer timer_;
    bool expired_ = false;
};

}  // namespace testutil
