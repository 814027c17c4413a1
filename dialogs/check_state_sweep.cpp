/*
 * Resets the sweep's state at both ends, so nothing carries over into the next one.
 */
#include "dialogs/check_state_sweep.h"

bool CheckStateSweep::begin(int selectedRow)
{
    if (m_running)
        return false;
    m_running = true;
    m_selectedRow = selectedRow;
    m_showsStoredSettings = false;
    m_box = Box();
    return true;
}

CheckStateSweep::Outcome CheckStateSweep::end()
{
    // Copied before the resets below wipe it.
    const Outcome outcome{m_selectedRow, m_showsStoredSettings};
    m_running = false;
    m_selectedRow = -1;
    m_showsStoredSettings = false;
    m_box = Box();
    return outcome;
}
