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

private:
    bool m_running = false;
    int m_selectedRow = -1;
    bool m_showsStoredSettings = false;
};
