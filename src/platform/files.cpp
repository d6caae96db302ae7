#include "platform/files.h"

namespace veldris {

FileTable::FileTable(std::string) {}
FileTable::~FileTable() = default;

}  // namespace veldris
