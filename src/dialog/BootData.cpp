/*
 * Defines the global Boot_Data record and registers its two int32 fields, drawing mode then
 * no-ask, with defaults 1 and 0.
 */
#include "dialog/BootData.h"

cBootData Boot_Data;

cBootData::cBootData() {
    RegisterFields(static_cast<int>(DATA_VERSION));
    m_nDrawMode = 1;
    m_bNoAsk = 0;
}

void cBootData::RegisterFields(int nVer) {
    (void)nVer;
    ClearFieldTable();
    AddField4(&m_nDrawMode);
    AddField4(&m_bNoAsk);
}
