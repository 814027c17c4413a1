#pragma once

// Select all and Clear set every box through QStandardItem::setData, which every observer of the
// model hears; meanwhile the list's selection and the editor follow each checked box here and
// reach the selection model and the editor's widgets once, when the sweep ends.
// Invariant: a sweep ends with the selection, the current assay, the editor and the saved
// settings that following each checked box in turn would have left.
class CheckStateSweep
{
public:
    bool isRunning() const { return m_running; }
    // Starts a sweep from the model's row the list selects (-1 for none). False while one runs:
    // a sweep that a slot starts inside another goes on as part of it.
    bool begin(int selectedRow);
    // Ends the sweep: what is to reach the selection model and the editor's widgets.
    struct Outcome
    {
        int selectedRow = -1;
        bool showCurrentAssay = false;
    };
    Outcome end();

    // The model's row the selection has reached (-1 for none).
    int selectedRow() const { return m_selectedRow; }
    void select(int row) { m_selectedRow = row; }
    // Set once the current assay changed: the editor's widgets still show the one before, and
    // what the editor holds is the current assay's stored settings as it would show them.
    bool showsStoredSettings() const { return m_showsStoredSettings; }
    void setShowsStoredSettings(bool shows) { m_showsStoredSettings = shows; }

    // The box the loop sets now (its item, row and state), until the first itemChanged of that
    // item, which is the one its setData fires: the dialog's slot is the first to hear it, before
    // any slot of a script's can change the box again. The loop sets an empty Box once setData
    // returns.
    struct Box
    {
        const void *item = nullptr;
        int row = -1;
        bool checked = false;
    };
    void setBox(const Box &box) { m_box = box; }
    // Whether `item` is the box the loop just set; once true, false for it until the next setBox.
    bool takeBox(const void *item, Box *box)
    {
        if (!item || item != m_box.item)
            return false;
        *box = m_box;
        m_box = Box();
        return true;
    }

private:
    bool m_running = false;
    int m_selectedRow = -1;
    bool m_showsStoredSettings = false;
    Box m_box;
};
