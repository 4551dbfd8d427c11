/*
 * Turns a Message's pieces into table indexes or one composed text, and ties the data rules'
 * message numbers and setting captions to the language layer.
 */
#include "taskdb/DataModuleUi.h"

#include "lang/Texts.h"
#include "taskdb/OptSettings.h"

namespace taskdb {

std::vector<int> Message::indexes() const
{
    std::vector<int> out;
    for (const TextPiece& piece : pieces) {
        // Index 0 marks a literal piece, so task names and line breaks never reach the lookup.
        if (piece.index != 0)
            out.push_back(piece.index);
    }
    return out;
}

QString Message::compose(const std::function<QString(int)>& lookup) const
{
    QString text;
    for (const TextPiece& piece : pieces)
        text += piece.index != 0 ? lookup(piece.index) : piece.literal;
    return text;
}

// The build stops if these numbers differ from the language layer's extra table.
static_assert(msg::SizeRange == lang::MsgSizeRange && msg::WeightNegative == lang::MsgWeightNegative);

QString ruleMessageText(int index) { return lang::MessageText(index); }

QString DataModuleUi::settingCaption(OptRow row) const { return englishSettingCaption(row); }

} // namespace taskdb
