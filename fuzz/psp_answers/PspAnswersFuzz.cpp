// libFuzzer target: the PSP's answers on any bytes. Reading must never crash and must fail
// only as a bad answer; what it takes must hold what the history relies on (an endToEndId,
// an amount of whole cents within the API's ten digits); words shown from the PSP carry no
// control character.
#include "psp/PspAnswers.h"
#include "psp/PspError.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

void checkPayments(const std::vector<Payment>& payments)
{
    for (const Payment& payment : payments) {
        require(!payment.endToEndId.empty(), "a Pix without endToEndId was taken");
        require(payment.amount.centavos >= 0 && payment.amount.centavos < 1'000'000'000'000, "an amount out of range");
    }
}

template <typename Read>
void readOrRefuse(Read read)
{
    try {
        read();
    } catch (const PspError& error) {
        require(error.failure() == PspFailure::BadAnswer, "a failure other than a bad answer");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    readOrRefuse([&] { checkPayments(readReceivedPage(body).payments); });
    readOrRefuse([&] {
        const Charge charge = readCharge(body);
        checkPayments(charge.payments);
        require(charge.expiry.count() >= 0, "a negative expiry");
    });
    readOrRefuse([&] { require(!readAccessToken(body).value.empty(), "an empty token"); });
    if (const auto words = problemText(body))
        for (const unsigned char c : *words)
            require(c >= 0x20 && c != 0x7F, "a control character in the PSP's words");
    return 0;
}
