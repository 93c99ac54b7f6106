// The formula programs: an arbitrary slot text run against arbitrary register
// texts, tax rates and pending operations.
//
// Input: two bytes of tax rate (a 16-bit signed value, as the rate is kept),
// one byte of mode (bit 0 display mode, bits 1-3 the pending operation, bits
// 4-7 the slot), then "display text\naccumulator text\nslot text"; texts are
// cut to what their registers and the slot hold.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "calculator/zqcal.h"
#include "fuzz/fuzz_support.h"

namespace {

void put(char* dst, std::size_t size, std::string_view src)
{
    const std::size_t n = std::min(src.size(), size - 1);
    if (n != 0) std::memcpy(dst, src.data(), n);
    dst[n] = 0;
}

// The next line of `rest` (the whole rest when there is no line break).
std::string_view take_line(std::string_view& rest)
{
    const std::size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
    return line;
}

void check_register(const char* r, const char* what)
{
    zq_fuzz::check(std::memchr(r, 0, 18) != nullptr, what, "longer than 17 characters");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) return -1;
    static const int kOperations[8] = {0, 21, 22, 23, 24, 25, 0, 25};
    const int tax = static_cast<std::int16_t>(data[0] | data[1] << 8);
    const unsigned mode = data[2];
    std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::string_view display = take_line(rest);
    const std::string_view accumulator = take_line(rest);

    ZQcal_reset_state();
    ZQcal_tax = tax;
    ZQcal_d_mode = mode & 1;
    ZQcal_ope = kOperations[(mode >> 1) & 7];
    const int slot = static_cast<int>((mode >> 4) % 10);
    put(ZQcp[slot], sizeof ZQcp[slot], rest);
    put(ZQcal_acc, sizeof ZQcal_acc, accumulator);
    char nums[18];
    put(nums, sizeof nums, display);
    put(ZQcal_ent, sizeof ZQcal_ent, display);
    const int ope_before = ZQcal_ope;
    const std::string acc_before = ZQcal_acc;

    const int r = ZQcal_command(slot, nums);

    zq_fuzz::check(r == 0 || r == 41 || r == 42, "result code", std::to_string(r));
    check_register(nums, "display text");
    check_register(ZQcal_acc, "accumulator");
    zq_fuzz::check(ZQcal_err == 0 || ZQcal_err == 1, "error state");
    const char first = ZQcp[slot][0];
    if (first != '$' && first != 0) zq_fuzz::check(ZQcal_ope == ope_before, "a formula changed the pending operation");
    const char second = ZQcp[slot][1];
    const bool rate_slot = first == '$' && (second == 'T' || second == 't' || second == 'X' || second == 'x');
    if (rate_slot) zq_fuzz::check(ZQcal_ope == 0, "a rate slot left an operation pending");
    if (ZQcal_err && first != '$') zq_fuzz::check(acc_before == ZQcal_acc, "a failed formula changed the accumulator");
    return 0;
}
