#pragma once
// A fixed set of database connections lent to one request at a time. The
// lock covers only lending and returning; the statements themselves run on
// the borrowed connection in parallel with the others. A request waits for a
// free connection only until its own deadline: when every connection is stuck
// on a database that does not answer, the rest are told so at once instead of
// queueing behind them.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace scoreserver {

template <typename Connection>
class ConnectionPool final {
public:
    // Gives the connection back when it goes out of scope.
    class Lease final {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> c) : _pool(&pool), _connection(std::move(c)) {}
        Lease(Lease&& other) noexcept : _pool(other._pool), _connection(std::move(other._connection)) {
            other._pool = nullptr;
        }
        ~Lease() {
            if (_pool != nullptr && _connection) {
                _pool->giveBack(std::move(_connection));
            }
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        Connection& operator*() const { return *_connection; }
        Connection* operator->() const { return _connection.get(); }

    private:
        ConnectionPool* _pool;
        std::unique_ptr<Connection> _connection;
    };

    void add(std::unique_ptr<Connection> c) {
        std::lock_guard<std::mutex> lock(_mutex);
        _free.push_back(std::move(c));
        _ready.notify_one();
    }
    Lease borrow() {
        std::unique_lock<std::mutex> lock(_mutex);
        _ready.wait(lock, [this] { return !_free.empty(); });
        return take();
    }
    // Nothing when no connection came free before `deadline`.
    std::optional<Lease> borrowUntil(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock<std::mutex> lock(_mutex);
        if (!_ready.wait_until(lock, deadline, [this] { return !_free.empty(); })) {
            return std::nullopt;
        }
        return take();
    }

private:
    Lease take() {
        std::unique_ptr<Connection> c = std::move(_free.back());
        _free.pop_back();
        return Lease(*this, std::move(c));
    }
    void giveBack(std::unique_ptr<Connection> c) {
        std::lock_guard<std::mutex> lock(_mutex);
        _free.push_back(std::move(c));
        _ready.notify_one();
    }

    std::mutex _mutex;
    std::condition_variable _ready;
    std::vector<std::unique_ptr<Connection>> _free;
};

}  // namespace scoreserver
