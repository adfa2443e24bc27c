// The strings table and the reward text it feeds: any bytes give some table, any text some alert.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "core/Global.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<std::string, std::string> table;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Global::parseStrings(bytes, table);
    Global* global = Global::GetInstance();
    // The whole input as the reward format too, NUL bytes included.
    (*global->m_pStrings)["Common_RewardOver"] = bytes;
    global->getRewardText(500);
    for (const auto& entry : table) {
        (*global->m_pStrings)["Common_RewardOver"] = entry.second;
        global->getRewardText(-2147483647 - 1);
    }
    return 0;
}
