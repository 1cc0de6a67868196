#pragma once
// Amounts and payments as the window, the history's export and dovrel-cli write them for the
// merchant.

#include "history/History.h"

#include <string>
#include <vector>

// "R$ 1.234,56".
std::string reaisText(Amount amount);

// "R$ 25,50 às 14:32": the amount and the local time the PSP stamped the payment.
std::string paymentText(const Payment& payment);

// Each payment as paymentText() writes it, with the payer's message in quotes when it sent one
// ("R$ 25,50 às 14:32 “obrigado”"), joined by "; ".
std::string paymentsText(const std::vector<Payment>& payments);
