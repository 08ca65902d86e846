/*
 * Runs one background thread that encrypts and stores save texts, fed through a single slot
 * guarded by a mutex. Queue numbers a text, puts it in the slot and wakes the thread; Run empties
 * the slot, does the slow work unlocked, then records the result. Wait sleeps until the slot is
 * empty and no write is under way. The thread starts with the first queued text, and the
 * destructor joins it.
 */
#include "foundation/SaveWriter.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Crypto.h"
#include "foundation/IOHelper.h"

namespace save_writer {
namespace {

struct Job {
    uint64_t number = 0;
    std::string path, json, key;
};

class Writer {
public:
    // A job still in the slot is written before the join returns, because Run leaves its loop only
    // when the slot is empty.
    ~Writer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    uint64_t Queue(const std::string& path, std::string json, std::string key) {
        uint64_t number;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
            // Overwrites a job that has not been taken yet. With 4 being written and 5 waiting,
            // queuing 6 drops 5, and the written number goes from 4 to 6.
            waiting_ = Job{number = ++queued_, path, std::move(json), std::move(key)};
        }
        wake_.notify_one();  // outside the lock: the writer does not wake only to wait for it
        return number;
    }

    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        // An empty slot is not enough: Run empties it before the write starts, and busy_ covers
        // that time.
        idle_.wait(lock, [this] { return !waiting_ && !busy_; });
    }

    uint64_t LastQueued() {
        std::lock_guard<std::mutex> lock(mutex_);
        return queued_;
    }
    uint64_t LastWritten() {
        std::lock_guard<std::mutex> lock(mutex_);
        return written_;
    }
    void FailNext() {
        std::lock_guard<std::mutex> lock(mutex_);
        failNext_ = true;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || waiting_; });
            if (!waiting_) return;  // stopping with nothing left to write
            Job job = std::move(*waiting_);
            waiting_.reset();
            busy_ = true;
            const bool fail = std::exchange(failNext_, false);
            // Encryption and disk work run unlocked, so Queue does not hold up its caller for a
            // whole write.
            lock.unlock();
            bool ok = false;
            try {
                if (fail) throw SaveIoError("the write was made to fail (test)");
                IOHelper::CreateFile(job.path, IOHelper::RijndaelEncrypt(job.json, job.key),
                                     job.path + ".bak");
                ok = true;
            } catch (const std::exception& e) {
                eng::Log::Error(std::string("the save record could not be written: ") + e.what());
            }
            eng::crypto::ReleaseThreadState();
            lock.lock();
            // A failed job leaves the older number standing.
            if (ok) written_ = job.number;
            busy_ = false;
            if (!waiting_) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::thread thread_;
    std::optional<Job> waiting_;
    bool busy_ = false, stop_ = false, failNext_ = false;
    uint64_t queued_ = 0, written_ = 0;
};

Writer& TheWriter() {
    static Writer w;
    return w;
}

}  // namespace

uint64_t Queue(const std::string& path, std::string json, std::string key) {
    // The end of every run (the engine's teardown) waits for the run's last write, so
    // no write is cut off by the process ending, whoever started the engine.
    static const bool hooked = [] {
        // The static initialiser registers this hook once, at the first queued write.
        eng::Engine::OnReset([] { Wait(); });
        return true;
    }();
    (void)hooked;
    return TheWriter().Queue(path, std::move(json), std::move(key));
}
void Wait() { TheWriter().Wait(); }
uint64_t LastQueued() { return TheWriter().LastQueued(); }
uint64_t LastWritten() { return TheWriter().LastWritten(); }
void FailNextWrite() { TheWriter().FailNext(); }

}  // namespace save_writer
