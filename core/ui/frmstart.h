#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QLabel;

// The start-up splash. Creating it sets AppTitle (brand word and product
// title); showing it sets VersionText.
class TFrmStart : public QWidget {
    Q_OBJECT
public:
    explicit TFrmStart(QWidget *parent = nullptr);

    QLabel *lblBrand;    // hidden: the brand word
    QLabel *lblTitle;
    QLabel *lblVersion;

    // Milliseconds since the splash was first shown (0 before).
    qint64 shownFor() const;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QElapsedTimer m_shown;
};

inline constexpr const char *kBrandWord = "Pelmar";
inline constexpr const char *kProductTitle = "Paywren";
inline const QString kVersionText = QStringLiteral("版本：V2018");

// The splash of the run while it is shown; the login frees it.
inline TFrmStart *FrmStart = nullptr;

// Keeps the splash in view for three seconds after it was shown.
void WaitForSplash();
// Hides and frees the splash when it is still there.
void HideSplash();
