/*
 * Hands typed keys to the program in the order they came, from a bounded queue. ReadKey and
 * KeyWaiting poll the host first, which may push keys during that call.
 */
#include "platform/keyboard.hpp"

#include "platform/host.hpp"

namespace mv {

namespace {

void Poll(Machine& m) {
    // Counted before the host is called, so that InInputWait already includes this poll; ReadKey
    // resets it on a key.
    if (m.keyboard.keys.empty()) ++m.emptyPolls;
    if (m.host) m.host->PollInput(m);
}

} // namespace

std::string ReadKey(Machine& m) {
    Poll(m);
    if (m.keyboard.keys.empty()) return {};
    m.emptyPolls = 0;
    std::string key = std::move(m.keyboard.keys.front());
    m.keyboard.keys.pop_front();
    return key;
}

bool KeyWaiting(Machine& m) {
    Poll(m);
    return !m.keyboard.keys.empty();
}

std::string WaitForKey(Machine& m) {
    for (;;) {
        std::string key = ReadKey(m);
        if (!key.empty()) return key;
    }
}

bool PushKey(Machine& m, std::string key) {
    if (m.keyboard.keys.size() >= kKeyBufferSize) return false;
    m.keyboard.keys.push_back(std::move(key));
    return true;
}

bool PushRepeatedKey(Machine& m, std::string key) {
    if (!m.keyboard.keys.empty()) return false;
    return PushKey(m, std::move(key));
}

} // namespace mv
