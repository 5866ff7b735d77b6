/*
 * Writes a long report run's progress to standard error. The three counters each mark a change and
 * call update, which paces the output. A terminal gets one status line rewritten in place, with
 * the first shown at once and later ones at most every 100 ms. A log gets a new line at most every
 * 5 s, with even the first one waiting. say and warn close an in-place line before writing their
 * own, and finish forces out the latest state.
 */
#include "progress_line.h"

#include <QTextStream>

#include <unistd.h>

namespace r20report {

namespace {

// A terminal redraws smoothly at this pace; a log gets a line now and then.
constexpr std::chrono::milliseconds kTerminalEvery{100};
constexpr std::chrono::milliseconds kLogEvery{5000};

QString elapsedText(std::chrono::milliseconds elapsed)
{
    // Integer division drops the milliseconds: 125900 ms prints "2:05".
    const long long seconds = elapsed.count() / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

// clock_ is declared before start_, so it is already set when start_ reads it, and the pacing
// counts from construction.
ProgressLine::ProgressLine(QTextStream &err, Output output, bool quiet, Clock clock)
    : err_(err),
      output_(output),
      quiet_(quiet),
      clock_(std::move(clock)),
      start_(clock_()),
      lastWritten_(start_)
{}

ProgressLine::~ProgressLine()
{
    endInPlaceLine();
}

ProgressLine::Output ProgressLine::outputOf(int fileDescriptor)
{
    return ::isatty(fileDescriptor) == 1 ? Output::Terminal : Output::Log;
}

ProgressLine::Clock ProgressLine::steadyClock()
{
    return [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    };
}

void ProgressLine::say(const QString &text)
{
    if (!quiet_)
        warn(text);
}

void ProgressLine::warn(const QString &text)
{
    // Without this, a message on a terminal would be written over the end of the status line.
    endInPlaceLine();
    err_ << "r20-report: " << text << '\n';
    err_.flush();
}

void ProgressLine::ordersQueried(int done, int total)
{
    // changed_ only turns false when a status goes out, so changes between paced writes are not
    // lost.
    changed_ = changed_ || done != ordersDone_ || total != ordersTotal_;
    ordersDone_ = done;
    ordersTotal_ = total;
    update(false);
}

void ProgressLine::pagesMade(int pages)
{
    changed_ = changed_ || pages != pages_;
    pages_ = pages;
    update(false);
}

void ProgressLine::rowsWritten(int done, int total)
{
    changed_ = changed_ || done != rowsDone_ || total != rowsTotal_;
    rowsDone_ = done;
    rowsTotal_ = total;
    update(false);
}

void ProgressLine::finish()
{
    // When quiet, no status was ever written, so there is no line to end.
    if (quiet_)
        return;
    // force skips the pacing but not changed_: if nothing changed since the last status, none is
    // written again.
    update(true);
    endInPlaceLine();
}

QString ProgressLine::status() const
{
    QString text = QStringLiteral("ordens consultadas: %1 de %2, páginas geradas: %3")
                       .arg(ordersDone_)
                       .arg(ordersTotal_)
                       .arg(pages_);
    if (ordersTotal_ > 0)
        text += QStringLiteral(" (%1%)").arg(100 * ordersDone_ / ordersTotal_);
    if (rowsTotal_ > 0)
        text += QStringLiteral(", lotes na planilha: %1 de %2 linhas").arg(rowsDone_).arg(rowsTotal_);
    return text + QStringLiteral(", %1").arg(elapsedText(clock_() - start_));
}

void ProgressLine::update(bool force)
{
    if (quiet_ || !changed_)
        return;
    const std::chrono::milliseconds now = clock_();
    const auto every = output_ == Output::Terminal ? kTerminalEvery : kLogEvery;
    // A terminal shows the first status at once; a log's first waits too, so
    // a short run says only how it ended.
    const bool due = (output_ == Output::Terminal && !written_) || now - lastWritten_ >= every;
    if (!force && !due)
        return;
    lastWritten_ = now;
    written_ = true;
    changed_ = false;
    if (output_ == Output::Terminal) {
        // Back to the line's start and clear what a longer status left.
        err_ << "\rr20-report: " << status() << "\x1b[K";
        inPlace_ = true;
    } else {
        // Each log status is a finished line, so inPlace_ stays false and no newline is owed
        // later.
        err_ << "r20-report: " << status() << '\n';
    }
    err_.flush();
}

void ProgressLine::endInPlaceLine()
{
    if (!inPlace_)
        return;
    err_ << '\n';
    err_.flush();
    inPlace_ = false;
}

}  // namespace r20report
