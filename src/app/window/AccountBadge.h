#pragma once

#include <QAbstractButton>
#include <QString>
#include <optional>

namespace ludora {

// The round account badge of the toolbar: the first letter of the user's
// name on the accent colour, or a person symbol when there is no name.
class AccountBadge final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSize = 24;

    explicit AccountBadge(QWidget* parent = nullptr);

    void setName(const QString& name);
    QString name() const { return m_name; }
    // The first character (a whole grapheme) after trimming spaces and
    // tabs, upper-cased; none when nothing is left.
    static std::optional<QString> initial(const QString& name);

    QSize sizeHint() const override { return {kSize + 8, kSize + 8}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_name;
    bool m_hover = false;
};

} // namespace ludora
