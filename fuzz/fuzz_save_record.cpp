// libFuzzer: the save record's reader meets arbitrary stored text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/core/DataConvert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DataConvert::ReadResult r = DataConvert::Read(std::string(reinterpret_cast<const char*>(data), size));
    if (r.data) DataConvert::Read(DataConvert::Write(*r.data));  // whatever was read writes back readable
    return 0;
}
