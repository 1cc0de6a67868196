/*
 * Creates a charge at the PSP and hands it on only if its code agrees with the amount asked for.
 * The checks go from the charge's own fields to the decoded code, and the first one that fails
 * gives the reason.
 */
#include "psp/ChargeCode.h"

#include "psp/PspError.h"

#include "brcode/BrCode.h"

std::optional<std::string> chargeCodeProblem(const Charge& charge, Amount amount)
{
    // Each reason is a clause without capital or full stop, because newCharge sets it in the
    // middle of its message.
    if (charge.copyAndPaste.empty())
        return "a cobrança veio sem o código (pixCopiaECola)";
    if (charge.amount != amount)
        return "a cobrança veio com o valor " + apiAmountText(charge.amount) + ", não " + apiAmountText(amount);
    const BrCode code = readBrCode(charge.copyAndPaste);
    if (!code.valid())
        return "o código da cobrança não é um código Pix válido";
    if (!code.dynamic)
        return "o código da cobrança não é dinâmico";
    // A dynamic code may leave the amount to the payload it points to; one it writes must agree.
    if (code.amount && apiAmount(*code.amount) != amount)
        return "o código da cobrança tem o valor " + pspWords(*code.amount) + ", não " + apiAmountText(amount);
    return std::nullopt;
}

Charge newCharge(PspClient& client, std::string_view txid, Amount amount, std::chrono::seconds expiry,
                 std::string_view description)
{
    Charge charge = client.createCharge(txid, amount, expiry, description);
    // The charge already exists at the PSP by now and throwing does not cancel it, so the message
    // sends the user to the bank's portal.
    if (const auto problem = chargeCodeProblem(charge, amount))
        throw PspError(PspFailure::BadAnswer, "O PSP criou a cobrança, mas ela não foi mostrada: " + *problem
                                                  + ". Confira a cobrança no portal do banco.");
    return charge;
}
