#include "common/ui/MemoBox.h"

#include "common/core/MemoText.h"
#include "common/ui/SystemBeep.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const char *const LoadingProperty = "kobaruMemoLoading";

// What one character of the box's text costs in the column: a paragraph
// break (as QTextCursor::selectedText gives it) is CR LF.
qsizetype columnCost(QChar c)
{
    return c == QChar::ParagraphSeparator || c == u'\n' ? 2 : 1;
}

qsizetype columnLength(const QString &boxText)
{
    return memoLength(boxText) + boxText.count(u'\n');
}

// The edit just made and whether the limit is cutting it now.
class MemoLengthLimit final : public QObject {
public:
    explicit MemoLengthLimit(QPlainTextEdit *box) : QObject(box), m_box(box)
    {
        QTextDocument *document = box->document();
        connect(document, &QTextDocument::contentsChange, this, [this](int position, int, int added) {
            if (m_cutting || m_box->property(LoadingProperty).toBool())
                return;
            m_position = position;
            m_added = added;
        });
        connect(document, &QTextDocument::contentsChanged, this, &MemoLengthLimit::cutWhatPassesTheLimit);
    }

private:
    void cutWhatPassesTheLimit()
    {
        const int added = m_added;
        m_added = 0;
        if (m_cutting || added <= 0)
            return;
        const qsizetype length = columnLength(m_box->toPlainText());
        if (length <= MemoMaxLength)
            return;
        QTextDocument *document = m_box->document();
        const int start = std::min(m_position, document->characterCount() - 1);
        const int end = std::min(m_position + added, document->characterCount() - 1);
        QTextCursor cursor(document);
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        const QString inserted = cursor.selectedText();
        qsizetype insertedCost = 0;
        for (const QChar c : inserted)
            insertedCost += c.isLowSurrogate() ? 0 : columnCost(c);
        // What the addition may keep: the room left beside the rest.
        const qsizetype room = std::max<qsizetype>(0, MemoMaxLength - (length - insertedCost));
        qsizetype kept = 0;
        qsizetype cost = 0;
        while (kept < inserted.size()) {
            const qsizetype width = inserted.at(kept).isHighSurrogate() && kept + 1 < inserted.size() ? 2 : 1;
            const qsizetype next = cost + columnCost(inserted.at(kept));
            if (next > room)
                break;
            cost = next;
            kept += width;
        }
        m_cutting = true;
        cursor.joinPreviousEditBlock();
        cursor.setPosition(start + int(kept));
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.endEditBlock();
        m_box->setTextCursor(cursor);
        m_cutting = false;
        systemBeep();
    }

    QPlainTextEdit *m_box;
    int m_position = 0;
    int m_added = 0;
    bool m_cutting = false;
};

} // namespace

void limitMemoLength(QPlainTextEdit *box)
{
    new MemoLengthLimit(box);
}

void setMemoBoxText(QPlainTextEdit *box, const QString &text)
{
    box->setProperty(LoadingProperty, true);
    box->setPlainText(text);
    box->setProperty(LoadingProperty, false);
}
