// The assay list.

#include "protein_assays.h"

namespace taviro {

namespace {

// One fixed table answers both lookups by assay index. Batch rows store that index as a number, so
// moving an entry would make saved batches select another assay.
struct Assay {
    const char* name;
    int wavelength;  // nm
};

constexpr Assay kAssays[ASSAY_COUNT] = {
    {"Bradford Protein Analysis", 595},
    {"Lowry Protein Analysis,high sensitivity", 750},
    {"Lowry Protein Analysis,low sensitivity", 500},
    {"Biuret Protein Analysis", 540},
    {"Colloidal Gold", 595},
    {"Bicinchoninate(BCA)", 562},
    {"General", 500},
};

}  // namespace

QString assay_name(int assay_type)
{
    // Tested before the table is indexed, as a plain int may be negative.
    if (assay_type < 0 || assay_type >= ASSAY_COUNT)
        return {};
    return QString::fromLatin1(kAssays[assay_type].name);
}

int assay_wavelength(int assay_type)
{
    if (assay_type < 0 || assay_type >= ASSAY_COUNT)
        return 0;
    return kAssays[assay_type].wavelength;
}

}  // namespace taviro
