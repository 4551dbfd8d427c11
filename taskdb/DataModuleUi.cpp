#include "taskdb/DataModuleUi.h"

namespace taskdb {

std::vector<int> Message::indexes() const
{
    std::vector<int> out;
    for (const TextPiece& piece : pieces) {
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

QString ruleMessageText(int index)
{
    switch (index) {
    case 19:
        return QStringLiteral("IniFile access error.\rLoading default settings");
    case 20:
        return QStringLiteral("IniFile write error");
    case msg::DeleteCancelled:
        return QStringLiteral("Delete action should be cancelled.");
    case msg::TypeUsedInTask:
        return QStringLiteral("This container Type is used in a task:");
    case msg::TypeUsedInExport:
        return QStringLiteral("This container Type is used in Export DB.");
    case msg::KindUsedInTask:
        return QStringLiteral("This box Kind is used in a task:");
    case msg::KindUsedInExport:
        return QStringLiteral("This box Kind is used in Export DB.");
    case msg::NoEditInExport:
        return QStringLiteral("You can not edit Export DB library,\ryou may only delete unused records.");
    case msg::ClearSolutionFirst:
        return QStringLiteral("Data changes could be accepted\rjust after task solution was cleared.");
    case msg::EditCancelled:
        return QStringLiteral("Edit action should be cancelled.");
    case msg::DbBusyOrIncorrect:
        return QStringLiteral("DB is busy or incorrect");
    case msg::NumberPositive:
        return QStringLiteral("Number must be positive");
    case msg::CostPositive:
        return QStringLiteral("Cost must be positive");
    case msg::ModifyContainer:
        return QStringLiteral("Are you sure to modify container properties (Yes/No)");
    case msg::ModifyBox:
        return QStringLiteral("Are you sure to modify box properties (Yes/No)?");
    case msg::ModifyAllTasks:
        return QStringLiteral("... regarding all other related tasks (All)?");
    case msg::ModifyAllContainers:
        return QStringLiteral("... regarding all containers to modify (Yes to All)?");
    case msg::AxleSum:
        return QStringLiteral("Axle displacements sum should\rbe less then container length.");
    case msg::TypeTwice:
        return QStringLiteral("This container Type already presents in the table");
    case msg::KindTwice:
        return QStringLiteral("This box Kind already presents in the table");
    case msg::AvailBelowUsed:
        return QStringLiteral(
            "Available container number should not be less than\ralready Used number, needed for Fixed containers.");
    case msg::DefineTypeFirst:
        return QStringLiteral("You'd define container Type at first");
    case msg::TotalBelowPlaced:
        return QStringLiteral(
            "Total box number should not be less than\ralready Used number, placed in Fixed containers.");
    case msg::DefineKindFirst:
        return QStringLiteral("You'd define box Kind at first");
    case msg::TypeInFixed:
        return QStringLiteral("This container Type is used\rfor Fixed containers.\rIt should not be deleted.");
    case msg::KindInFixed:
        return QStringLiteral("This box Kind is used\rin Fixed containers.\rIt should not be deleted.");
    case msg::SizeRange:
        return QStringLiteral("Sizes must be positive integers up to");
    case msg::WeightNegative:
        return QStringLiteral("Weights must not be negative.");
    default:
        return {};
    }
}

} // namespace taskdb
