/*
 * Reads orders' entries ahead of the pages on reader threads, each on a session of its own.
 * Readers claim order indexes one at a time from next_, never more than depth_ past taken_, fetch
 * them and leave each result, or its error, in ready_ under the shared mutex. take(), on the
 * pages' thread, moves taken_ to the asked index, waits on the condition variable until the result
 * arrives or no reader is left, and hands it over. stop() cancels and joins the readers, and the
 * destructor calls it before any member goes.
 */
#include "EntriesLookAhead.h"

#include "session/Failure.h"
#include "session/U_Global_Library.h"

#include <QDebug>

#include <algorithm>
#include <chrono>

namespace r20 {

struct EntriesLookAhead::Reader {
    std::thread thread;
    // Guards the session between the reader, which installs and closes it,
    // and stop(), which cancels what runs on it from the pages' thread.
    std::mutex sessionMutex;
    std::unique_ptr<TGlobal_Library> session;
};

EntriesLookAhead::EntriesLookAhead(
    std::vector<OrderKey> keys, int sessions, int depth, OpenSession open, Fetch fetch)
    : keys_(std::move(keys)), depth_(std::max(depth, 1)), open_(std::move(open)), fetch_(std::move(fetch))
{
    // Counted before the threads start, since each reader decrements it when it ends; with no
    // sessions take() finds no reader and returns null without waiting.
    readersLeft_ = std::max(sessions, 0);
    for (int i = 0; i < readersLeft_; ++i)
        readers_.push_back(std::make_unique<Reader>());
    for (auto &r : readers_)
        r->thread = std::thread([this, reader = r.get()] { read(*reader); });
}

EntriesLookAhead::~EntriesLookAhead()
{
    stop();
}

void EntriesLookAhead::read(Reader &reader)
{
    const auto leave = [this] {
        const std::lock_guard lock(mutex_);
        --readersLeft_;
        changed_.notify_all();
    };
    std::unique_ptr<TGlobal_Library> session;
    try {
        session = open_();
    } catch (...) {
        // A session the server will not give (a limit of sessions per user,
        // say) only means fewer orders read ahead: the pages read the rest
        // themselves. Said once in the log, never a failure of the run.
        const session::Failure failure = session::classifyFailure(std::current_exception());
        const std::lock_guard lock(mutex_);
        if (!stopping_)
            qWarning().noquote() << QStringLiteral("Entradas lidas sem sessão adicional:") << failure.message;
        --readersLeft_;
        changed_.notify_all();
        return;
    }
    {
        // Installed under sessionMutex, so stop() finds either no session or a whole one to
        // cancel.
        const std::lock_guard lock(reader.sessionMutex);
        reader.session = std::move(session);
    }
    {
        const std::lock_guard lock(mutex_);
        ++openSessions_;
    }
    int index = 0;
    while (claim(index)) {
        auto entries = std::make_unique<OrderEntries>();
        std::exception_ptr error;
        // A failed fetch is kept with its order for take() to rethrow, and the reader goes on to
        // its next claim.
        try {
            fetch_(reader.session->DBXConnection, keys_[std::size_t(index)], *entries);
        } catch (...) {
            entries.reset();
            error = std::current_exception();
        }
        store(index, std::move(entries), error);
    }
    {
        // Closed under sessionMutex, so stop() cancels either a live session or none.
        const std::lock_guard lock(reader.sessionMutex);
        reader.session.reset();
    }
    {
        const std::lock_guard lock(mutex_);
        --openSessions_;
    }
    leave();
}

bool EntriesLookAhead::claim(int &index)
{
    std::unique_lock lock(mutex_);
    const int count = int(keys_.size());
    // Waits while the window is full: with taken_ at 3 and depth_ 2, orders 3 and 4 may be claimed
    // and order 5 waits until take() moves taken_ to 4 or past. Stop, or every order being
    // claimed, ends the reader instead.
    changed_.wait(lock, [&] { return stopping_ || next_ >= count || next_ < taken_ + depth_; });
    if (stopping_ || next_ >= count)
        return false;
    index = next_++;
    return true;
}

void EntriesLookAhead::store(int index, std::unique_ptr<OrderEntries> entries, std::exception_ptr error)
{
    const std::lock_guard lock(mutex_);
    // Orders the pages went past are not kept.
    if (index >= taken_)
        ready_[index] = Result{std::move(entries), error};
    changed_.notify_all();
}

std::unique_ptr<OrderEntries> EntriesLookAhead::take(
    int index, const OrderKey &key, const std::function<void()> &whileWaiting)
{
    std::unique_lock lock(mutex_);
    // Index 0 always gives null, since taken_ starts at 1 and never goes down: the caller reads
    // the first order itself. An index asked again is below taken_ and also gives null.
    if (index < taken_ || index >= int(keys_.size()) || !(keys_[std::size_t(index)] == key))
        return nullptr;
    // What comes before this order is no longer needed, and readers skip it.
    taken_ = index;
    next_ = std::max(next_, index);
    ready_.erase(ready_.begin(), ready_.lower_bound(index));
    changed_.notify_all();
    // The wait ends when the result is stored, when no reader is left to store it, or on stop;
    // each 40 ms timeout only runs whileWaiting, without the lock, so readers can store meanwhile.
    // If whileWaiting throws, take() ends with the lock released and taken_ left at index.
    const auto arrived = [&] { return ready_.count(index) || readersLeft_ == 0 || stopping_; };
    constexpr auto kSlice = std::chrono::milliseconds(40);
    while (!changed_.wait_for(lock, kSlice, arrived)) {
        if (!whileWaiting)
            continue;
        lock.unlock();
        whileWaiting();
        lock.lock();
    }
    const auto it = ready_.find(index);
    // Not stored because the readers ended or stop() was called; the caller reads the order
    // itself.
    if (it == ready_.end())
        return nullptr;
    Result result = std::move(it->second);
    ready_.erase(it);
    taken_ = index + 1;
    changed_.notify_all();
    lock.unlock();
    // Rethrown only after taken_ has moved past this order and the lock is released, so the
    // readers go on.
    if (result.error)
        std::rethrow_exception(result.error);
    return std::move(result.entries);
}

void EntriesLookAhead::stop()
{
    {
        const std::lock_guard lock(mutex_);
        // Set first, so that no cancelled reader claims another order; cancelling each session
        // under its sessionMutex and then joining leaves every read session closed. A second call
        // finds no joinable thread and only clears ready_ again.
        stopping_ = true;
        changed_.notify_all();
    }
    for (auto &r : readers_) {
        const std::lock_guard lock(r->sessionMutex);
        if (r->session)
            r->session->DBXConnection.cancel();
    }
    for (auto &r : readers_)
        if (r->thread.joinable())
            r->thread.join();
    const std::lock_guard lock(mutex_);
    ready_.clear();
}

int EntriesLookAhead::openSessions() const
{
    const std::lock_guard lock(mutex_);
    return openSessions_;
}

}  // namespace r20
