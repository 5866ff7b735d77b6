// What a long run tells whoever waits for it on standard error. On a terminal
// one status line is rewritten in place; to a file or a pipe (a cron job's
// log) a status line goes out only every few seconds, so a month of orders
// writes a handful of lines, not one per page.
#pragma once

#include <QString>

#include <chrono>
#include <functional>

class QTextStream;

namespace r20report {

class ProgressLine {
public:
    using Clock = std::function<std::chrono::milliseconds()>;
    enum class Output { Terminal, Log };

    // The clock counts from any origin; tests hand in their own.
    ProgressLine(QTextStream &err, Output output, bool quiet, Clock clock = steadyClock());
    ~ProgressLine();
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    // A message of its own line (a phase begins, the result); quiet says none.
    void say(const QString &text);
    // What is said even when quiet (a warning, the timings).
    void warn(const QString &text);
    void ordersQueried(int done, int total);
    void pagesMade(int pages);
    // The workbook's lots sheet: exits rows whose lots are written.
    void rowsWritten(int done, int total);
    // Ends the status: its latest state is written once more, as a line.
    void finish();

    // Whether standard error is a terminal.
    static Output outputOf(int fileDescriptor);
    static Clock steadyClock();

private:
    void update(bool force);
    QString status() const;
    void endInPlaceLine();

    QTextStream &err_;
    Output output_;
    bool quiet_;
    Clock clock_;
    std::chrono::milliseconds start_;
    std::chrono::milliseconds lastWritten_;
    bool written_ = false;  // a status went out since the last message
    bool inPlace_ = false;  // the terminal's cursor stands at the end of a status
    bool changed_ = false;  // something new since the status last went out
    int ordersDone_ = 0;
    int ordersTotal_ = 0;
    int pages_ = 0;
    int rowsDone_ = 0;
    int rowsTotal_ = 0;
};

}  // namespace r20report
