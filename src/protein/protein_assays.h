#pragma once
// The seven protein assays in the order of the dialog's list (the index is `assay_type`), with
// the wavelength each one measures at.

#include <QString>
#include <cstdint>

namespace taviro {

inline constexpr int16_t ASSAY_COUNT = 7;
// The one assay whose wavelength the operator may edit.
inline constexpr int16_t ASSAY_GENERAL = 6;

// "Bradford Protein Analysis" ... "General"; "" outside 0..6.
QString assay_name(int assay_type);
// The assay's wavelength in nm (595, 750, 500, 540, 595, 562, 500); 0 outside 0..6.
int assay_wavelength(int assay_type);

}  // namespace taviro
