#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// A skinned image button: a plain widget that shows a picture of the collection, another
// one while pressed, and reports hovering so that windows can describe their buttons.
// For the keyboard and screen readers it is a push button: Tab reaches it (a click does not
// take the focus), Space or Return presses it, and a ring marks it while it has the focus.
class MyButton : public QWidget
{
    Q_OBJECT
    // Set in the windows' .ui files: the skin images by name, and the hover text.
    Q_PROPERTY(QString image READ image WRITE setPixmap)
    Q_PROPERTY(QString pressedImage READ pressedImage WRITE setPressedPixmap)
    Q_PROPERTY(QString description READ description WRITE setDescription)
    // Sent with clicked(int), for windows that route a group of buttons to one slot.
    Q_PROPERTY(int id READ id WRITE setId)
public:
    explicit MyButton(QWidget* parent = nullptr, const char* name = nullptr);

    void setPixmap(const QString& name);
    void setBackgroundPixmap(const QPixmap& pixmap);
    void setPressedPixmap(const QString& name);
    void setDescription(const QString& text);
    void setId(int id);
    void setText(int x, int y, const QString& text);
    void setTransparency(bool on);

    QString image() const { return m_image; }
    QString pressedImage() const { return m_pressedImage; }
    QString description() const { return m_description; }
    int id() const { return m_id; }
    bool transparency() const { return m_transparency; }
    QString text() const { return m_text; }
    bool isShowingPressed() const { return m_look != Look::Normal; }

    // What a screen reader announces: the accessible name when one is set, else the caption,
    // else the hover description, else the tool tip.
    QString accessibleCaption() const;
    // Presses the button as a click would (keyboard, accessibility action).
    void click();
    // Whether the focus ring is drawn now.
    bool showsFocusMark() const { return hasFocus() && m_focusMark; }

    // The press turned into a drag of the window: its release is no click, and the button
    // looks released at once.
    void cancelPress();

signals:
    void clicked();
    void clicked(int id);
    void onMouseOut(const QString& text);
    void onMouseOver(const QString& text);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // What the button's surface currently shows.
    enum class Look { Normal, Pressed, Parent };

    QPixmap parentBackground() const;
    QPixmap pressedLook();
    QPixmap pressedPixmap();
    void paintFocusMark(QPainter& painter);
    void showPressed(bool pressed);

    QString m_image;
    QString m_pressedImage;
    QPixmap m_normal;
    QPixmap m_pressed; // from m_pressedImage, once needed
    QString m_description;
    bool m_transparency = false;
    QString m_text;
    int m_id = 0;
    QPoint m_textPos;
    Look m_look = Look::Normal;
    bool m_pressCancelled = false;
    // Space or Return went down here: its release clicks.
    bool m_keyPressed = false;
    // The focus came from the keyboard (or a program acting for it), not from activation alone.
    bool m_focusMark = false;
    // Without a pressed image of its own: the normal one darkened, made when first needed.
    QPixmap m_pushedIn;
    // The parent's picture as it was when transparency was switched on.
    QPixmap m_parentCopy;
};
