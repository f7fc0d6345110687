#pragma once
// Hostile clients for a load run: `count` connections to one server on
// 127.0.0.1 that each start a request and then send one header line every
// `dripMillis`, never finishing it. A connection the server cuts is opened
// again, so `count` stay open for as long as the run lasts. With `sources`,
// they come from that many loopback addresses (127.0.1.1, 127.0.1.2, ...),
// as from that many clients, each within a per-address limit.

#include <atomic>
#include <thread>
#include <vector>

namespace scoreload {

class SlowClients final {
public:
    SlowClients(int port, int count, int dripMillis, int sources = 0)
        : _port(port), _count(count), _dripMillis(dripMillis), _sources(sources) {}
    ~SlowClients();
    SlowClients(const SlowClients&) = delete;
    SlowClients& operator=(const SlowClients&) = delete;

    void start();
    void stop();
    // Connections open right now, and how many the server has cut so far.
    int open() const { return _open.load(); }
    int cut() const { return _cut.load(); }

private:
    void run();
    int connectOne(std::size_t index);

    int _port;
    int _count;
    int _dripMillis;
    int _sources;
    std::atomic<bool> _stopping{false};
    std::atomic<int> _open{0};
    std::atomic<int> _cut{0};
    std::thread _thread;
};

}  // namespace scoreload
