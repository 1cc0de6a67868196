/*
 * Finds a profile by exact, case-sensitive id in the table.
 */
#include "psp/PspProfiles.h"

const PspProfile* pspProfile(std::string_view id)
{
    for (const PspProfile& profile : kPspProfiles)
        if (profile.id == id)
            return &profile;
    return nullptr;
}
