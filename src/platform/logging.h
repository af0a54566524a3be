#pragma once
// Logging: one Qt category per layer and per function folder, each declared in its folder's
// logging.h through TAVIRO_LOGGING_CATEGORY. Info and above show by default; debug output
// (serial traffic, for one) is switched on per category, e.g.
// QT_LOGGING_RULES="taviro.link.debug=true".

#include "platform/drawing_surface.h"

#include <QLoggingCategory>
#include <QString>
#include <exception>

// Declares `name()`, the category `id`, with info as its lowest level shown by default.
#define TAVIRO_LOGGING_CATEGORY(name, id)                                  \
    inline const QLoggingCategory& name()                                  \
    {                                                                      \
        static const QLoggingCategory category(id, QtInfoMsg);             \
        return category;                                                   \
    }

namespace taviro {

TAVIRO_LOGGING_CATEGORY(lcPlatform, "taviro.platform")

// Inside a catch block: the text of the exception being handled.
inline QString caught_exception_text()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (const SurfaceError& e) {
        return e.message;
    } catch (...) {
        return QStringLiteral("an exception of unknown type");
    }
}

// Inside a catch block: logs what failed (`what`) and the exception's text as a warning.
inline void log_caught(const QLoggingCategory& category, const QString& what)
{
    qCWarning(category).noquote() << what << "failed:" << caught_exception_text();
}

}  // namespace taviro
