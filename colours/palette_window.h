#pragma once

#include "app/controls.h"
#include "platform/hsv_color.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QMenu;
class QPushButton;
class SelColPalette;

// One colour cell of the palette; a click reaches the window with the
// cell's index.
class CRect : public FilledRect
{
    Q_OBJECT
public:
    CRect(int index, SelColPalette *window);
    int Index() const { return m_index; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_index;
    SelColPalette *m_window;
};

// The colour palette "カラーパレット": a role chosen in DorePopUp, 128
// cells whose click colours that role of the current colours. The cells
// and the window size live in "colorpallette" in Data.
class SelColPalette : public QWidget
{
    Q_OBJECT
public:
    static SelColPalette *instance(); // created hidden on first use
    static bool exists();
    ~SelColPalette() override;

    static constexpr int kMaxWidth = 305;
    static constexpr int kMaxHeight = 172;
    static constexpr int kMinSize = 134;

    // The cell handler; `commandHeld` edits the cell in the colour picker.
    bool CRect_MouseDown(int index, bool commandHeld);
    void DorePopUp_Action(int row);
    void CYomi();
    void CKaki();

    HsvColor cellColour(int index) const { return m_cells[index]; }
    void setCellColour(int index, const HsvColor &colour);
    CRect *cell(int index) const { return m_cellControls[index]; }
    int MenuValue() const { return m_row; }
    QPushButton *DorePopUp = nullptr;

    // The colour picker; tests answer it. nullopt for Cancel.
    using ColourPicker = std::function<std::optional<QColor>(const QColor &initial)>;
    static void setColourPicker(ColourPicker picker);

    // A content size settled on the cell grid (1 + 19k), within the limits.
    static int snapped(int n, int maximum);

    // Shows the palette once `owner` has come up (at once when it is up).
    void showAbove(QWidget *owner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    SelColPalette();
    void open();
    static SelColPalette *s_instance;
    std::array<HsvColor, 128> m_cells{};
    std::array<CRect *, 128> m_cellControls{};
    QMenu *m_roles = nullptr;
    QPointer<QWidget> m_waitingFor;
    int m_row = 0;
    bool m_closed = false;
    bool m_keepDamagedFile = false;
};

inline SelColPalette *selcolpalette()
{
    return SelColPalette::instance();
}
