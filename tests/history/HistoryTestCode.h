#pragma once
// Codes for the history's tests and their writer process, made as the window makes them.
#include "pix/PixPayload.h"
#include "pix/RegionalSettings.h"

#include <string>

// A complete code as the window makes it; amount "0" leaves it to the payer.
inline std::string historyTestCode(const std::string& key, const std::string& amount, const std::string& description = "",
                                   const std::string& txid = "***")
{
    return CompletaPix(
        MontaPixRapido(key, description, amount, txid, "LOJA DO ZE", "CURITIBA", RegionalSettings::brazilian()));
}
