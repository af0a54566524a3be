#pragma once
// The cell-text table model now lives in platform; this header stays for the protein files that
// still include it here.

#include "platform/text_table_model.h"
