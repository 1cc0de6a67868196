/*
 * Writes amounts and payments as Portuguese text, the list built on paymentText() and that on
 * reaisText().
 */
#include "history/PaymentText.h"

#include "brcode/BrCode.h"
#include "platform/LocalTime.h"

#include <cstdio>

std::string reaisText(Amount amount)
{
    // Empty when formatReais() gives no text.
    return formatReais(formatAmount(amount, RegionalSettings{"."})).value_or(std::string());
}

std::string paymentText(const Payment& payment)
{
    const LocalTime at = localTimeAt(payment.utcMilliseconds / 1000);
    // % 100 holds each number to three characters, sign included, so the text and its ending zero
    // fit in 8.
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", at.hour % 100, at.minute % 100);
    return reaisText(payment.amount) + " às " + time;
}

std::string paymentsText(const std::vector<Payment>& payments)
{
    std::string text;
    for (const Payment& payment : payments) {
        if (!text.empty())
            text += "; ";
        text += paymentText(payment);
        if (!payment.payerMessage.empty())
            text += " “" + payment.payerMessage + "”";
    }
    return text;
}
