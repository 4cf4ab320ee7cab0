#include "app/frame_menus.h"

#include <QKeyEvent>
#include <QApplication>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

#include "app/menu_tables.h"
#include "dialogs/bitmap_images.h"

namespace app {
namespace {

// Command items are as tall as the menu bar.
class CMenuItemStyle : public QProxyStyle {
public:
    explicit CMenuItemStyle(int itemHeight) : m_itemHeight(itemHeight) {}
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // Separators have another menuItemType and keep the base style's height.
        if (type == CT_MenuItem && item && item->menuItemType == QStyleOptionMenuItem::Normal) {
            // The larger height wins, so an item whose contents need more room than the bar's
            // height is not cut.
            result.setHeight(std::max(result.height(), m_itemHeight));
        }
        return result;
    }

private:
    int m_itemHeight;
};

constexpr int kIndex[2] = {0, 1};

int MenuIndex(CFrameMenus::Which which) { return kIndex[which == CFrameMenus::Which::Main ? 0 : 1]; }

// "Label\t\t  F1" shows as the label with the key name right-aligned.
QString DisplayText(const char* text, bool withKeyName) {
    const QString raw = QString::fromLatin1(text);
    const int tab = raw.indexOf('\t');
    if (tab < 0) return raw;
    const QString label = raw.left(tab);
    // mid(tab) still starts with the tabs; trimmed() removes them and the padding, so "\t\t  F1"
    // gives "F1".
    const QString keyName = raw.mid(tab).trimmed();
    if (!withKeyName || keyName.isEmpty()) return label;
    // QMenu puts what follows a single tab in its right-aligned shortcut column.
    return label + '\t' + keyName;
}

}  // namespace

CFrameMenus::CFrameMenus(QWidget* parent) : QObject(parent) {
    m_blankMenu = new QMenuBar(parent);
    QAction* blank = m_blankMenu->addAction(kBlankMenuText);
    blank->setEnabled(false);
    // Keeps the bar a widget inside the window, so the frame can lay it out and hide it, instead
    // of handing it to a desktop's global menu.
    m_blankMenu->setNativeMenuBar(false);

    m_contextMenu = new QMenu(parent);
    m_mainMenu = new QMenuBar(parent);
    m_mainMenu->setNativeMenuBar(false);
    m_itemStyle = new CMenuItemStyle(m_mainMenu->sizeHint().height());
    // QWidget::setStyle does not take ownership, so the style is parented here and lives as long
    // as the menus object.
    m_itemStyle->setParent(this);
    BuildPopups(parent);
    // Has to follow BuildPopups: Enable does nothing for an id that has no ItemState yet.
    for (int id : InitiallyGrayedItems()) Enable(id, false);
}

void CFrameMenus::BuildPopups(QWidget* parent) {
    const auto popups = MenuBarPopups();
    for (int i = 0; i < static_cast<int>(popups.size()); ++i) {
        QMenu* popup = BuildPopup(parent, i, Which::Main);
        m_mainMenu->addMenu(popup);
        // Only the bar's pop-ups are listed, so Popup() never returns one of the context menu's
        // copies.
        m_barPopups.push_back(popup);
    }
    auto addSpacer = [this] {
        QAction* spacer = m_contextMenu->addAction(kContextSpacerText);
        spacer->setEnabled(false);
        // Spacers get no ItemState, so Enable, Check and Refresh cannot reach them and they stay
        // disabled.
        spacer->setData(cmd::kContextSpacer);
    };
    addSpacer();
    for (int i = 0; i < static_cast<int>(popups.size()); ++i) {
        m_contextMenu->addMenu(BuildPopup(parent, i, Which::Context));
        addSpacer();
    }
}

QMenu* CFrameMenus::BuildPopup(QWidget* parent, int popupIndex, Which which) {
    const PopupInfo& info = MenuBarPopups()[popupIndex];
    auto* popup = new QMenu(QString::fromLatin1(info.title), parent);
    // The first item's id serves as the pop-up's identity: Popup() searches by it and eventFilter
    // passes it to the letter table. The entry list must therefore not be empty.
    popup->setProperty("firstItem", info.entries.front());
    popup->installEventFilter(this);
    popup->setStyle(m_itemStyle);
    int widthUnits = 0;
    for (int id : info.entries) {
        // Id 0 in the table stands for a separator, which has no state and no command.
        if (id == 0) {
            popup->addSeparator();
            continue;
        }
        // Each non-zero entry must be known to FindMenuItem, since the result is read at once.
        const MenuItemInfo* item = FindMenuItem(id);
        widthUnits = std::max(widthUnits, item->widthUnits);
        QAction* action = popup->addAction(QString());
        action->setData(id);
        action->setIconVisibleInMenu(true);
        connect(action, &QAction::triggered, this, [this, id] { emit Command(id); });
        // operator[] creates the state here, enabled and unchecked. It must be stored before
        // Refresh, which returns early without a state and would leave the action's text empty.
        m_items[MenuIndex(which)][id].action = action;
        Refresh(which, id);
    }
    // Items are as wide as the table says, in heights of the menu bar.
    popup->setMinimumWidth(widthUnits * m_mainMenu->sizeHint().height());
    return popup;
}

// Returns null for an id the given menu does not hold; the setters and queries below rely on that
// to accept such ids.
CFrameMenus::ItemState* CFrameMenus::State(Which which, int id) {
    auto& items = m_items[MenuIndex(which)];
    auto found = items.find(id);
    return found == items.end() ? nullptr : &found->second;
}

const CFrameMenus::ItemState* CFrameMenus::State(Which which, int id) const {
    const auto& items = m_items[MenuIndex(which)];
    auto found = items.find(id);
    return found == items.end() ? nullptr : &found->second;
}

void CFrameMenus::Enable(int id, bool enabled) {
    Enable(Which::Main, id, enabled);
    Enable(Which::Context, id, enabled);
}

void CFrameMenus::Check(int id, bool checked) {
    Check(Which::Main, id, checked);
    Check(Which::Context, id, checked);
}

void CFrameMenus::Enable(Which which, int id, bool enabled) {
    if (ItemState* state = State(which, id)) {
        // The wish is recorded even for an unavailable item; IsEnabled then still answers false.
        state->enabled = enabled;
        Refresh(which, id);
    }
}

void CFrameMenus::Check(Which which, int id, bool checked) {
    if (ItemState* state = State(which, id)) {
        state->checked = checked;
        Refresh(which, id);
    }
}

bool CFrameMenus::IsEnabled(Which which, int id) const {
    const ItemState* state = State(which, id);
    if (!state) return false;
    return state->enabled;
}

bool CFrameMenus::IsChecked(Which which, int id) const {
    const ItemState* state = State(which, id);
    return state && state->checked;
}

QString CFrameMenus::ShownText(Which which, int id) const {
    const MenuItemInfo* item = FindMenuItem(id);
    if (!item) return {};
    const bool enabled = IsEnabled(which, id);
    const bool checked = IsChecked(which, id);
    // An item without a checked text keeps its normal text while checked.
    const char* text = checked && item->checkedText ? item->checkedText : item->text;
    return DisplayText(text, enabled);
}

int CFrameMenus::ShownImage(Which which, int id) const {
    const MenuItemInfo* item = FindMenuItem(id);
    if (!item) return 0;
    // Grayed is tested first, so an item both checked and disabled shows the grayed image.
    if (!IsEnabled(which, id)) return item->grayedImage;
    if (IsChecked(which, id)) return item->checkedImage;
    return item->normalImage;
}

void CFrameMenus::Refresh(Which which, int id) {
    ItemState* state = State(which, id);
    if (!state || !state->action) return;
    QAction* action = state->action;
    action->setText(ShownText(which, id));
    action->setEnabled(IsEnabled(which, id));
    // The state image is the whole icon: the same picture in every icon mode,
    // so the style does not gray or check it a second time.
    const QPixmap image = dialogs::MappedBitmap(ShownImage(which, id));
    QIcon icon;
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        icon.addPixmap(image, mode);
    }
    action->setIcon(icon);
}

QAction* CFrameMenus::Action(Which which, int id) const {
    const ItemState* state = State(which, id);
    return state ? state->action : nullptr;
}

QMenu* CFrameMenus::Popup(int firstItem) const {
    for (QMenu* popup : m_barPopups) {
        if (popup->property("firstItem").toInt() == firstItem) return popup;
    }
    return nullptr;
}

// Handles key presses in the pop-ups. A letter is looked up in the table for that pop-up; other
// keys, such as arrows and Enter, go on to QMenu.
bool CFrameMenus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* popup = qobject_cast<QMenu*>(watched);
    if (!popup) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    char letter = 0;
    const QString text = key->text();
    // The limit below 0x80 keeps the character within a char; accented letters are not treated as
    // menu letters.
    if (text.size() == 1 && text[0].unicode() < 0x80 && text[0].isLetter()) {
        letter = static_cast<char>(text[0].unicode());
    } else if (text.isEmpty() && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) {
        // An event may carry a key code but no text. The letter is then always upper case, while
        // the branch above keeps the case typed.
        letter = static_cast<char>('A' + (key->key() - Qt::Key_A));
    }
    if (!letter) return false;
    const int command = MenuLetterCommand(popup->property("firstItem").toInt(), letter);
    if (command) {
        // The command is posted, then every open menu closes.
        QMetaObject::invokeMethod(this, [this, command] { emit Command(command); },
                                  Qt::QueuedConnection);
        for (QWidget* widget = popup; widget;) {
            auto* menu = qobject_cast<QMenu*>(widget);
            if (!menu) break;
            // The parent is read before close(). The pop-ups built here are children of the frame,
            // not of the context menu, so the walk ends after one step and the context menu is
            // closed separately below.
            QWidget* next = menu->parentWidget();
            menu->close();
            widget = qobject_cast<QMenu*>(next) ? next : nullptr;
        }
        m_contextMenu->close();
        m_mainMenu->setActiveAction(nullptr);
    }
    return true;  // letters never reach the menu's own mnemonics
}

}  // namespace app
