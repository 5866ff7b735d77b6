// The entries of the next orders, read on sessions of their own while the
// pages of the current order are made. Each order's entries are independent
// of the others and of the pages, so reading them ahead changes no page: an
// order whose entries are not read ahead, or that is asked for out of turn,
// is read by the caller as before.
#pragma once

#include "db/client_dataset.h"

#include <QDate>

#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TGlobal_Library;

namespace db {
class Connection;
}

namespace r20 {

// What binds an order's entries queries: the order and the production date
// of its first row.
struct OrderKey {
    double order = 0;
    QDate production;
    friend bool operator==(const OrderKey &, const OrderKey &) = default;
};

// The two datasets of one order, loaded on a read session.
struct OrderEntries {
    db::ClientDataset entradas;
    db::ClientDataset totalPorHabilit;
};

class EntriesLookAhead {
public:
    // Opens a read session prepared as the main one (set-up, company and
    // staged lists); called on the reading thread, which also closes it.
    using OpenSession = std::function<std::unique_ptr<TGlobal_Library>()>;
    // Loads one order's entries on a read session.
    using Fetch = std::function<void(db::Connection &, const OrderKey &, OrderEntries &)>;

    // Starts `sessions` readers over `keys` from the second order on (the
    // caller reads the first while they open their sessions), never more than
    // `depth` orders past the one the pages took last.
    EntriesLookAhead(std::vector<OrderKey> keys, int sessions, int depth, OpenSession open, Fetch fetch);
    // stop().
    ~EntriesLookAhead();
    EntriesLookAhead(const EntriesLookAhead &) = delete;
    EntriesLookAhead &operator=(const EntriesLookAhead &) = delete;

    // The entries of order `index`, waiting for them while a reader has them
    // in hand. Null when they are not read ahead (asked again, out of turn,
    // or under another key, or no reader could open its session): the caller
    // reads them itself. A reader's error for this order is thrown here, where
    // the caller's own query would have thrown it. While it waits it calls
    // whileWaiting every few tens of milliseconds, outside its lock: a window
    // answers its Cancel there, and what that throws ends the wait.
    std::unique_ptr<OrderEntries> take(
        int index, const OrderKey &key, const std::function<void()> &whileWaiting = {});

    // Cancels the statement each reader runs, all at once, and waits until no
    // reader is left and every read session is closed. The cancel stands on
    // each session, so a reader between two statements stops at the next.
    void stop();
    // Read sessions open now.
    int openSessions() const;

private:
    struct Reader;
    void read(Reader &reader);
    bool claim(int &index);
    void store(int index, std::unique_ptr<OrderEntries> entries, std::exception_ptr error);

    const std::vector<OrderKey> keys_;
    const int depth_;
    OpenSession open_;
    Fetch fetch_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int next_ = 1;   // the next order a reader claims
    int taken_ = 1;  // the pages no longer need the orders before this one
    bool stopping_ = false;
    int openSessions_ = 0;
    int readersLeft_ = 0;
    struct Result {
        std::unique_ptr<OrderEntries> entries;
        std::exception_ptr error;
    };
    std::map<int, Result> ready_;
    std::vector<std::unique_ptr<Reader>> readers_;
};

}  // namespace r20
