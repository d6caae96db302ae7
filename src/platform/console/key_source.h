// Where the console's keys come from: the terminal, piped bytes, or a script.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "text/cp437.h"

namespace veldris {

class KeySource {
public:
    virtual ~KeySource() = default;
    // The next key text; blocks until a key arrives. Throws
    // ProgramStop{exitStatus::operatorBreak} when the keys have run out or
    // the operator breaks.
    virtual Text nextKey() = 0;
    // The next key text if one is waiting, nothing otherwise; never blocks.
    // Stops the program like nextKey.
    virtual std::optional<Text> pollKey() = 0;
};

// Keys from a list, for tests and scripted runs. An empty entry stands for
// a moment at which no key is waiting: pollKey gives nothing for it and
// nextKey passes over it. After the last entry the operator has left: every
// further read stops the program.
class ScriptedKeys : public KeySource {
public:
    ScriptedKeys() = default;
    ScriptedKeys(std::initializer_list<std::string_view> keys);
    explicit ScriptedKeys(std::vector<Text> keys) : keys_(std::move(keys)) {}

    void add(std::string_view key) { keys_.emplace_back(key); }
    // Each byte of a typed text as its own key.
    void type(std::string_view text);

    Text nextKey() override;
    std::optional<Text> pollKey() override;

    std::size_t remaining() const { return keys_.size() - next_; }

private:
    std::vector<Text> keys_;
    std::size_t next_ = 0;
};

}  // namespace veldris
