// CFrameMenus: the main frame's three menus built from the menu tables, with
// the enabled, grayed and checked state of every command item kept per menu.
//
// - the menu bar (177) and the blank full-screen bar (335) are QMenuBar
//   widgets the frame places above its client area; at most one is shown;
// - the context menu (237) is a QMenu with the same five pop-ups as
//   sub-menus, separated by disabled spacer items.
//
// The items are drawn as the program wants them: the image of the item's
// state (grayed before checked), the checked text while checked, and only
// the text before the first tab (no key name) while grayed. Choosing an
// item, or typing a letter of the menu-letter table while a pop-up is open
// (even for a grayed item), emits Command with the item's id.
#pragma once

#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QStyle>

#include <map>
#include <vector>

namespace app {

class CFrameMenus : public QObject {
    Q_OBJECT
public:
    enum class Which { Main, Context };

    CFrameMenus(QWidget* parent);

    QMenuBar* MainMenu() const { return m_mainMenu; }
    QMenuBar* BlankMenu() const { return m_blankMenu; }
    QMenu* ContextMenu() const { return m_contextMenu; }

    // Both menus ("both menus" in the command descriptions).
    void Enable(int id, bool enabled);
    void Check(int id, bool checked);
    // One menu only.
    void Enable(Which which, int id, bool enabled);
    void Check(Which which, int id, bool checked);

    bool IsEnabled(Which which, int id) const;
    bool IsChecked(Which which, int id) const;
    // The text the item shows now, and the image id it shows.
    QString ShownText(Which which, int id) const;
    int ShownImage(Which which, int id) const;

    // The action of an item (tests and the frame's command routing).
    QAction* Action(Which which, int id) const;
    // The pop-up of the menu bar whose first item is `firstItem`.
    QMenu* Popup(int firstItem) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void Command(int id);

private:
    struct ItemState {
        QAction* action = nullptr;
        bool enabled = true;
        bool checked = false;
    };

    void BuildPopups(QWidget* parent);
    QMenu* BuildPopup(QWidget* parent, int popupIndex, Which which);
    void Refresh(Which which, int id);
    ItemState* State(Which which, int id);
    const ItemState* State(Which which, int id) const;

    QMenuBar* m_mainMenu;
    QMenuBar* m_blankMenu;
    QMenu* m_contextMenu;
    std::map<int, ItemState> m_items[2];
    std::vector<QMenu*> m_barPopups;
    QStyle* m_itemStyle = nullptr;
};

}  // namespace app
