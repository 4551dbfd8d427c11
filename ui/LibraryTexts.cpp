/*
 * Builds the library windows' texts for one language. english() fills every field of a
 * LibraryTexts, and each translation starts from a copy of that result and overwrites the fields
 * it translates, so any field a translation leaves out still shows in English. orderItems composes
 * the four column-order menu entries from ten localized field names, so every language lists the
 * orders the same way. libraryTexts picks a builder by language index and falls back to English
 * for any index without a case. It passes the customization mode only to the Italian builder, the
 * one variant that depends on it.
 */
#include "ui/LibraryTexts.h"

#include "lang/Texts.h"

namespace ui {

namespace {

    // The column-order items of the import menu: the fields in import order, the optional ones bracketed.
    void orderItems(LibraryTexts& t, const QStringList& f)
    {
        // f: Q'ty, Kind, Length, Width, Height, Weight, Mark, TurnOn, OnSide, OnBack
        const QString s = QStringLiteral("  ");
        // turns closes the bracket opened in each item, because the three turn rules always end
        // the optional group; English gives "TurnOn  OnSide  OnBack ]".
        const QString turns = f[7] + s + f[8] + s + f[9] + QStringLiteral(" ]");
        // The three dimensions always stay together and unbracketed, in the order f[2], f[3],
        // f[4].
        const QString sizes = f[2] + s + f[3] + s + f[4];
        // Order 0 puts quantity first; the English list yields "   0)  Q'ty  Kind  Length  Width
        // Height  [ Weight  Mark  TurnOn  OnSide  OnBack ]". f must hold at least ten names, since
        // index 9 is read and QStringList's operator[] checks bounds only in debug builds.
        t.ImpPopOrd[0] = QStringLiteral("   0)  ") + f[0] + s + f[1] + s + sizes + QStringLiteral("  [ ") + f[5] + s
            + f[6] + s + turns;
        // Order 1 only swaps kind and quantity ahead of the dimensions; the bracketed tail is the
        // same as in order 0.
        t.ImpPopOrd[1] = QStringLiteral("   1)  ") + f[1] + s + f[0] + s + sizes + QStringLiteral("  [ ") + f[5] + s
            + f[6] + s + turns;
        // From order 2 on, quantity moves into the optional group: first inside the bracket here,
        // and after the weight in order 3.
        t.ImpPopOrd[2] = QStringLiteral("   2)  ") + f[1] + s + sizes + QStringLiteral("  [ ") + f[0] + s + f[5] + s
            + f[6] + s + turns;
        // ImpPopOrd has exactly four slots, 0 to 3, so a fifth order would also need the array in
        // the header widened.
        t.ImpPopOrd[3] = QStringLiteral("   3)  ") + f[1] + s + sizes + QStringLiteral("  [ ") + f[5] + s + f[0] + s
            + f[6] + s + turns;
    }

    // The complete base set: the translations copy it, so a new field needs its English value here
    // or it stays empty in every language that does not assign it.
    LibraryTexts english()
    {
        LibraryTexts t;
        t.ContTitle = "Container Library";
        t.BoxTitle = "Box Library";
        t.CloseButton = "Clos&e";
        t.CloseButtonHint = "Return to Task page";
        t.EditButton = "E&dit";
        t.EditButtonHint = "Allow/Stop Edit Mode";
        t.ClearButton = "&Print";
        t.ClearButtonHint = "Print Library List";
        t.ResetButton = "&Reset";
        t.ResetButtonHint = "Reset all Quantities to zero";
        t.MoveButton = "&Copy to";
        t.MoveButtonHint = "Copy non zero Quantities to the current task";
        t.NameDBEditHint = "Current task Name";
        // ContColumns holds 17 titles and BoxColumns 13 in every language; the header keys them by
        // column position, so a translation must keep this order and count.
        t.ContColumns = { "Q'ty", "Container Type", "Kind", "Mark", "Length", "Width", "Height", "Volume", "Fill Dir",
            "LoadWt", "TareWt", "NoseWt", "TailWt", "NoseDL", "TailDL", "Temp", "  Description" };
        t.BoxColumns = { "Q'ty", "Box Kind", "Mark", "Length", "Width", "Height", "Volume", "Weight", "TurnOn",
            "OnSide", "OnBack", "Temp", "  Description" };
        t.ImpButton = "&Import";
        t.ImpButtonHint = "Add box records from a text file or clipboard";
        t.ImpPopAct = "Import actions:";
        t.ImpPopFile = "    Read box data from file...";
        t.ImpPopClip = "    Paste box data from clipboard...";
        t.ImpPopOrder = "Define input data column order:";
        // The ten names follow the f layout orderItems expects, not the order of BoxColumns: here
        // the sizes come before mark, and weight precedes mark.
        orderItems(t, { "Q'ty", "Kind", "Length", "Width", "Height", "Weight", "Mark", "TurnOn", "OnSide", "OnBack" });
        t.ImpPopSeparat = "Define input data field separators:";
        t.ImpPopSep0 = "   Space or Tab  ( *.txt files)";
        t.ImpPopSep1 = "   Comma  ( *.csv files)";
        t.ImpPopHead = "Check to omit first header line (paste from MS Access case)";
        t.ImpOpenDlgTitle = "Choose file to import new boxes into the library from..";
        return t;
    }

    LibraryTexts french()
    {
        LibraryTexts t = english();
        t.ContTitle = "Catalogue des Conteneurs";
        t.BoxTitle = "Catalogue des Boîtes";
        t.CloseButton = "&Fermer";
        t.CloseButtonHint = "Retour à la page des tâches";
        t.EditButton = "É&diter";
        t.EditButtonHint = "Activer/arrêter le mode d'édition";
        t.ClearButton = "&Imprimer";
        t.ClearButtonHint = "Imprimer la liste du catalogue";
        t.ResetButton = "&RAZ";
        t.ResetButtonHint = "Remettre toutes les quantités à zéro";
        t.MoveButton = "&Copier vers";
        t.MoveButtonHint = "Copier les quantités non nulles dans la tâche courante";
        t.NameDBEditHint = "Nom de la tâche courante";
        t.ContColumns = { "Q'té", "Type de conteneur", "Catégorie", "Nom", "Longueur", "Largeur", "Hauteur", "Volume",
            "Remplissage", "ChargeMax", "Tare", "PdsAvant", "PdsArrière", "EssAvant", "EssArrière", "Temp",
            "  Description" };
        t.BoxColumns = { "Q'té", "Genre de boîte", "Nom", "Longueur", "Largeur", "Hauteur", "Volume", "Poids", "Rotat",
            "SurCôté", "SurDos", "Temp", "  Description" };
        t.ImpButton = "&Importer";
        t.ImpButtonHint = "Ajouter des boîtes depuis un fichier texte ou le presse-papiers";
        t.ImpPopAct = "Actions d'importation :";
        t.ImpPopFile = "    Lire les boîtes depuis un fichier...";
        t.ImpPopClip = "    Coller les boîtes du presse-papiers...";
        t.ImpPopOrder = "Ordre des colonnes des données :";
        // These are shorter forms than the French column titles (Genre, Pds); orderItems pastes
        // them in unchanged, so their lengths set the width of each menu line.
        orderItems(
            t, { "Q'té", "Genre", "Longueur", "Largeur", "Hauteur", "Pds", "Nom", "Rotat", "SurCôté", "SurDos" });
        t.ImpPopSeparat = "Séparateurs de champs :";
        t.ImpPopSep0 = "   Espace ou tabulation  ( fichiers *.txt)";
        t.ImpPopSep1 = "   Virgule  ( fichiers *.csv)";
        t.ImpPopHead = "Cocher pour omettre la ligne d'en-tête (collage depuis MS Access)";
        t.ImpOpenDlgTitle = "Choisir le fichier des nouvelles boîtes à importer dans le catalogue..";
        return t;
    }

    // customize only selects the turn-rule column titles; every other Italian text is the same for
    // every mode.
    LibraryTexts italian(int customize)
    {
        LibraryTexts t = english();
        t.ContTitle = "Archivio Containers";
        t.BoxTitle = "Archivio Scatole";
        t.CloseButton = "&Chiudi";
        t.CloseButtonHint = "Torna alla pagina delle operazioni";
        t.EditButton = "&Modifica";
        t.EditButtonHint = "Attiva/disattiva la modalità di modifica";
        t.ClearButton = "&Stampa";
        t.ClearButtonHint = "Stampa l'elenco dell'archivio";
        t.ResetButton = "&Azzera";
        t.ResetButtonHint = "Azzera tutte le quantità";
        t.MoveButton = "&Copia in";
        t.MoveButtonHint = "Copia le quantità non nulle nell'operazione corrente";
        t.NameDBEditHint = "Nome dell'operazione corrente";
        t.ContColumns = { "Q'tà", "Tipo container", "Categoria", "Etic", "Larghezza", "Profondità", "Altezza", "Volume",
            "Riempim.", "Portata", "Tara", "PesoAnt", "PesoPost", "AsseAnt", "AssePost", "Temp", "  Descrizione" };
        t.BoxColumns = { "Q'tà", "Tipo scatola", "Etic", "Larghezza", "Profondità", "Altezza", "Volume", "Peso", "Alto",
            "Lato", "Post.", "Temp", "  Descrizione" };
        // Customers of modes 1 and 2 read the turn rules as the three axes.
        if (customize == 1 || customize == 2) {
            // Positions 8, 9 and 10 hold the TurnOn, OnSide and OnBack titles, as in the English
            // list; the import-order menu below keeps its own turn names whatever the mode.
            t.BoxColumns[8] = "Largh";
            t.BoxColumns[9] = "Prof";
            t.BoxColumns[10] = "Alt";
        }
        t.ImpButton = "&Importa";
        t.ImpButtonHint = "Aggiungi scatole da un file di testo o dagli appunti";
        t.ImpPopAct = "Azioni di importazione:";
        t.ImpPopFile = "    Leggi le scatole da file...";
        t.ImpPopClip = "    Incolla le scatole dagli appunti...";
        t.ImpPopOrder = "Ordine delle colonne dei dati:";
        orderItems(t, { "Q'tà", "Tipo", "Largh", "Prof", "Altezz", "Peso", "Etic", "Alto", "Lato", "Post" });
        t.ImpPopSeparat = "Separatori dei campi:";
        t.ImpPopSep0 = "   Spazio o tabulazione  ( file *.txt)";
        t.ImpPopSep1 = "   Virgola  ( file *.csv)";
        t.ImpPopHead = "Spuntare per omettere la riga di intestazione (incolla da MS Access)";
        t.ImpOpenDlgTitle = "Scegli il file da cui importare nuove scatole nell'archivio..";
        return t;
    }

    LibraryTexts spanish()
    {
        LibraryTexts t = english();
        t.ContTitle = "Librería de Contenedores";
        t.BoxTitle = "Librería de cajas";
        t.CloseButton = "C&errar";
        t.CloseButtonHint = "Volver a la página de tareas";
        t.EditButton = "E&ditar";
        t.EditButtonHint = "Activar/detener el modo de edición";
        t.ClearButton = "&Imprimir";
        t.ClearButtonHint = "Imprimir la lista de la librería";
        t.ResetButton = "&Poner a cero";
        t.ResetButtonHint = "Poner todas las cantidades a cero";
        t.MoveButton = "&Copiar a";
        t.MoveButtonHint = "Copiar las cantidades no nulas a la tarea actual";
        t.NameDBEditHint = "Nombre de la tarea actual";
        t.ContColumns = { "Cant.", "Tipo de contenedor", "Categoría", "Marca", "Largo", "Ancho", "Alto", "Volumen",
            "Llenado", "CargaMáx", "Tara", "PesoDel", "PesoTras", "EjeDel", "EjeTras", "Temp", "  Descripción" };
        t.BoxColumns = { "Cant.", "Tipo de caja", "Marca", "Largo", "Ancho", "Alto", "Volumen", "Peso", "Giro", "Lado",
            "Detrás", "Temp", "  Descripción" };
        t.ImpButton = "&Importar";
        t.ImpButtonHint = "Añadir cajas desde un archivo de texto o el portapapeles";
        t.ImpPopAct = "Acciones de importación:";
        t.ImpPopFile = "    Leer cajas desde archivo...";
        t.ImpPopClip = "    Pegar cajas desde el portapapeles...";
        t.ImpPopOrder = "Orden de las columnas de datos:";
        orderItems(t, { "Cant.", "Tipo", "Largo", "Ancho", "Alto", "Peso", "Marca", "Giro", "Lado", "Detras" });
        t.ImpPopSeparat = "Separadores de campos:";
        t.ImpPopSep0 = "   Espacio o tabulador  ( archivos *.txt)";
        t.ImpPopSep1 = "   Coma  ( archivos *.csv)";
        t.ImpPopHead = "Marcar para omitir la línea de encabezado (pegado desde MS Access)";
        t.ImpOpenDlgTitle = "Elija el archivo del que importar cajas nuevas a la librería..";
        return t;
    }

} // namespace

// Each call builds and returns a fresh LibraryTexts by value, and nothing is cached. customize is
// ignored for every language but Italian.
LibraryTexts libraryTexts(int language, int customize)
{
    switch (language) {
    case lang::French:
        return french();
    case lang::Italian:
        return italian(customize);
    case lang::Spanish:
        return spanish();
    // Any index without a case, English included, takes the English set.
    default:
        return english();
    }
}

} // namespace ui
