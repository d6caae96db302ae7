/*
 * Plays back a list of keys: both reads advance next_ through keys_ and stop the program at its
 * end.
 */
#include "platform/console/key_source.h"

#include "platform/stop.h"

namespace veldris {

ScriptedKeys::ScriptedKeys(std::initializer_list<std::string_view> keys) {
    for (const auto key : keys) keys_.emplace_back(key);
}

void ScriptedKeys::type(std::string_view text) {
    for (const char c : text) keys_.emplace_back(1, c);
}

Text ScriptedKeys::nextKey() {
    while (next_ < keys_.size() && keys_[next_].empty()) ++next_;
    // Tested after the skip, so a list with only empty entries left also stops the program.
    if (next_ == keys_.size()) throw ProgramStop{exitStatus::operatorBreak};
    return keys_[next_++];
}

std::optional<Text> ScriptedKeys::pollKey() {
    if (next_ == keys_.size()) throw ProgramStop{exitStatus::operatorBreak};
    // An empty entry is used up too, so the next poll moves on.
    Text key = keys_[next_++];
    if (key.empty()) return std::nullopt;
    return key;
}

}  // namespace veldris
