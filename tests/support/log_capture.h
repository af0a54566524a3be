#pragma once
// Records what is logged through Qt's message handler while it lives, with the category; can
// switch a category's debug level on for its lifetime.

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

namespace taviro::test {

class LogCapture {
public:
    // `rules`: filter rules for the capture's lifetime, e.g. "taviro.link.debug=true".
    explicit LogCapture(const QString& rules = {}) : rules_(rules)
    {
        current() = this;
        previous_ = qInstallMessageHandler(&LogCapture::handle);
        if (!rules_.isEmpty())
            QLoggingCategory::setFilterRules(rules_);
    }
    ~LogCapture()
    {
        if (!rules_.isEmpty())
            QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines "<category> <debug|info|warning|critical>: <message>".
    const QStringList& lines() const { return lines_; }
    // Called with each line as it is logged, on the logging thread, before the program goes on.
    std::function<void(const QString&)> on_line;
    QStringList lines_of(const QString& category) const
    {
        QStringList out;
        for (const QString& l : lines_)
            if (l.startsWith(category + ' '))
                out << l;
        return out;
    }

private:
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        static const char* const names[] = {"debug", "warning", "critical", "fatal", "info"};
        const int index = int(type);
        LogCapture* c = current();
        if (!c)
            return;
        c->lines_ << QStringLiteral("%1 %2: %3")
                         .arg(QString::fromLatin1(context.category ? context.category : "default"),
                              QString::fromLatin1(index >= 0 && index < 5 ? names[index] : "other"), message);
        if (c->on_line)
            c->on_line(c->lines_.back());
    }

    QString rules_;
    QStringList lines_;
    QtMessageHandler previous_ = nullptr;
};

}  // namespace taviro::test
