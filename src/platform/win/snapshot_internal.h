// Pictures of windows (internal).
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// The picture with the caption bar a window manager draws above a window.
QImage PmWithCaption(const QImage& content, const QString& title, const QPixmap& icon, bool closeButton);
