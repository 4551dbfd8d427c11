/*
 * Holds the caption tables of the task page. English is filled in field by field, and the French,
 * Italian and Spanish tables start as copies of it and overwrite the fields they translate, so any
 * field a language leaves out shows the English text. tasksTexts builds all four once, on its
 * first call, and hands back references to them. italianTexts builds a fresh Italian table with
 * three turn-rule captions replaced for customize 1 or 2.
 */
#include "ui/TasksTexts.h"

#include "lang/Texts.h"

namespace ui {

namespace {

    // The base that every other table copies, so each field gets its English value here. An & in a
    // button caption marks its Alt shortcut letter. In a hint such as OptButtonHint it is an
    // ordinary character.
    TasksTexts english()
    {
        TasksTexts t;
        t.Label1 = "CURRENT TASK";
        t.Label2 = "DESCRIPTION";
        t.Label3 = "CONTAINERS  to  LOAD";
        t.Label4 = "BOX  SET  to  PACK";
        t.Label19 = "Date";
        t.NameHint = "Current Task Name";
        t.DescrHint = "Current Task Description";
        t.DateHint = "Last solution date";
        t.HelpPop = "Help";
        t.AboutPop = "About";
        t.LangPop = "Language";
        // The leading spaces are part of the menu captions and are kept the same in every language
        // that sets them.
        t.EnglishPop = "   English";
        t.FrenchPop = "   French";
        t.ItalianPop = "   Italian";
        t.SpanishPop = "   Spanish";
        t.NavigatorHint = "Task Navigator";
        t.ContsGridHint = "Containers to use for loading";
        t.BoxesGridHint = "Boxes to load in above containers";
        t.TaskButtonHint = "Task List";
        t.ContsButton = "&Container Library";
        t.ContsButtonHint = "Open Container Library";
        t.BoxesButton = "&Box Library";
        t.BoxesButtonHint = "Open Box Library";
        t.RunButton = "So&lve";
        t.RunButtonHint = "Start solver run";
        t.ViewButton = "&View";
        t.ViewButtonHint = "Open Image page";
        t.ResultButton = "&Solution";
        t.ResultButtonHint = "Open Solution page";
        t.PrintButton = "&Print";
        t.PrintButtonHint = "Print task data";
        t.OptButton = "Se&ttings";
        t.OptButtonHint = "Optional Controls & Settings";
        t.HelpButtonHint = "Help";
        t.ExitButton = "&Exit";
        t.ExitButtonHint = "Exit program";
        t.EffWgtHint = "Container Load Weight average utilization, %";
        t.EffVolHint = "Container Volume average utilization, %";
        t.Label15 = "Total Utilization";
        t.Label15Hint = "Total container capacity utilization";
        t.Label13 = "%Wgt";
        t.Label14 = "%Vol";
        // The runs of spaces inside Label5 and Label9 spread their words out. Each language sets
        // its own spacing.
        t.Label5 = "Containers:       Avail        Used";
        t.Label9 = "Boxes:                Total           Left";
        t.Number = "Number";
        t.Weight = "Weight";
        t.LoadWt = "LoadWt";
        t.Volume = "Volume";
        t.Label8 = "Net Cost";
        t.CostPckHint = "Used boxes minus containers cost";
        t.ExchLabel = "Export DB on";
        t.ExchLabelHint = "Currently active DB";
        t.Label12 = "Volume Mult";
        t.VolMultHint = "Multiplier for all Volume values";
        t.DBCheckDflt = "Common Turn Rules:";
        t.DBCheckDfltHint = "Turn on common box orientation rules";
        t.DBCheckTurn = "Horiz.TurnOn";
        t.DBCheckTurnHint = "Allow turns around the vertical axis";
        t.DBCheckSide = "On Side";
        t.DBCheckBack = "On Back";
        t.CheckFloor = "Same Floor";
        t.CheckFloorHint = "Same Floor box/pallet stacking only";
        t.CheckLength = "Same Length";
        t.CheckLengthHint = "Same Length box/pallet stacking only";
        // Eleven titles per grid, indexed in grid column order. Position i names the same column
        // in every language (type or kind, cost, Pr, available or total, used, and so on).
        const char* conts[11] = { "Container Type", "Cost", "Pr", "Avail", "Used", "Mark", "LoadWt", "Volume", "Length",
            "Width", "Height" };
        const char* boxes[11]
            = { "Box Kind", "Cost", "Pr", "Total", "Used", "Mark", "Weight", "Volume", "Length", "Width", "Height" };
        // The loop copies exactly eleven entries, so each array must hold eleven.
        for (int i = 0; i < 11; ++i) {
            t.contTitles[i] = conts[i];
            t.boxTitles[i] = boxes[i];
        }
        return t;
    }

    // Starts from the English copy, so any field not set below keeps its English text.
    TasksTexts french()
    {
        TasksTexts t = english();
        t.Label1 = "TÂCHE EN COURS";
        t.Label2 = "DESCRIPTION";
        t.Label3 = "CONTENEURS  à  CHARGER";
        t.Label4 = "LOT  de  BOÎTES  à  EMBALLER";
        t.Label19 = "Date";
        t.NameHint = "Nom de la tâche en cours";
        t.DescrHint = "Description de la tâche en cours";
        t.DateHint = "Date de la dernière solution";
        t.HelpPop = "Aide";
        t.AboutPop = "A propos";
        t.LangPop = "Langue";
        t.EnglishPop = "   Anglais";
        t.FrenchPop = "   Français";
        t.ItalianPop = "   Italien";
        t.SpanishPop = "   Espagnol";
        t.NavigatorHint = "Navigateur des tâches";
        t.ContsGridHint = "Conteneurs à utiliser pour le chargement";
        t.BoxesGridHint = "Boîtes à charger dans les conteneurs ci-dessus";
        t.TaskButtonHint = "Liste des tâches";
        // The shortcut letters are chosen per language: here C, B, l, S, I, g and Q.
        t.ContsButton = "&Catalogue Conteneurs";
        t.ContsButtonHint = "Ouvrir le catalogue des conteneurs";
        t.BoxesButton = "Catalogue &Boîtes";
        t.BoxesButtonHint = "Ouvrir le catalogue des boîtes";
        t.RunButton = "Ca&lculer";
        t.RunButtonHint = "Lancer le calcul";
        t.ViewButton = "&Vue";
        t.ViewButtonHint = "Ouvrir la page de l'image";
        t.ResultButton = "&Solution";
        t.ResultButtonHint = "Ouvrir la page des solutions";
        t.PrintButton = "&Imprimer";
        t.PrintButtonHint = "Imprimer les données de la tâche";
        t.OptButton = "Régla&ges";
        t.OptButtonHint = "Commandes optionnelles et réglages";
        t.HelpButtonHint = "Aide";
        t.ExitButton = "&Quitter";
        t.ExitButtonHint = "Quitter le programme";
        t.EffWgtHint = "Utilisation moyenne de la charge des conteneurs, %";
        t.EffVolHint = "Utilisation moyenne du volume des conteneurs, %";
        t.Label15 = "Utilisation totale";
        t.Label15Hint = "Utilisation totale de la capacité des conteneurs";
        t.Label13 = "%Poids";
        t.Label14 = "%Vol";
        t.Label5 = "Conteneurs:     Dispo      Utilisés";
        t.Label9 = "Boîtes:             Total           Reste";
        t.Number = "Nombre";
        t.Weight = "Poids";
        t.LoadWt = "Charge";
        t.Volume = "Volume";
        t.Label8 = "Coût net";
        t.CostPckHint = "Boîtes utilisées moins coût des conteneurs";
        t.ExchLabel = "BD Export active";
        t.ExchLabelHint = "BD actuellement active";
        t.Label12 = "Mult. volume";
        t.VolMultHint = "Multiplicateur de toutes les valeurs de volume";
        t.DBCheckDflt = "Règles communes:";
        t.DBCheckDfltHint = "Activer les règles communes d'orientation des boîtes";
        t.DBCheckTurn = "Rot.horiz.";
        t.DBCheckTurnHint = "Autoriser la rotation autour de l'axe vertical";
        t.DBCheckSide = "Sur le côté";
        t.DBCheckBack = "Sur le dos";
        t.CheckFloor = "Même niveau";
        t.CheckFloorHint = "Empilage boîtes/palettes de même niveau seulement";
        t.CheckLength = "Même longueur";
        t.CheckLengthHint = "Empilage boîtes/palettes de même longueur seulement";
        // Titles with accents go through fromUtf8, so the source file must be saved as UTF-8 for
        // them to read correctly.
        const char* conts[11] = { "Type conteneur", "Coût", "Pr", "Dispo", "Util.", "Marq.", "Charge", "Volume",
            "Long.", "Larg.", "Haut." };
        const char* boxes[11] = { "Type de boîte", "Coût", "Pr", "Total", "Util.", "Marq.", "Poids", "Volume", "Long.",
            "Larg.", "Haut." };
        for (int i = 0; i < 11; ++i) {
            t.contTitles[i] = QString::fromUtf8(conts[i]);
            t.boxTitles[i] = QString::fromUtf8(boxes[i]);
        }
        return t;
    }

    // Starts from the English copy as French does. Here the Date label and the help items are
    // translated too.
    TasksTexts italian()
    {
        TasksTexts t = english();
        t.Label1 = "OPERAZIONE CORRENTE";
        t.Label2 = "DESCRIZIONE";
        t.Label3 = "CONTAINERS  da  CARICARE";
        t.Label4 = "SCATOLE  da  IMBALLARE";
        t.Label19 = "Data";
        t.NameHint = "Nome dell'operazione corrente";
        t.DescrHint = "Descrizione dell'operazione corrente";
        t.DateHint = "Data dell'ultima soluzione";
        t.HelpPop = "Guida";
        t.AboutPop = "Informazioni";
        t.LangPop = "Lingua";
        t.EnglishPop = "   Inglese";
        t.FrenchPop = "   Francese";
        t.ItalianPop = "   Italiano";
        t.SpanishPop = "   Spagnolo";
        t.NavigatorHint = "Navigatore operazioni";
        t.ContsGridHint = "Containers da usare per il carico";
        t.BoxesGridHint = "Scatole da caricare nei containers sopra";
        t.TaskButtonHint = "Elenco operazioni";
        // Italian shortcut letters: C, S, l, V, R, p, t and E.
        t.ContsButton = "Archivio &Containers";
        t.ContsButtonHint = "Apri l'archivio containers";
        t.BoxesButton = "Archivio &Scatole";
        t.BoxesButtonHint = "Apri l'archivio scatole";
        t.RunButton = "Ca&lcola";
        t.RunButtonHint = "Avvia il calcolo";
        t.ViewButton = "&Vista";
        t.ViewButtonHint = "Apri la pagina dell'immagine";
        t.ResultButton = "&Risultato";
        t.ResultButtonHint = "Apri la pagina del risultato";
        t.PrintButton = "Stam&pa";
        t.PrintButtonHint = "Stampa i dati dell'operazione";
        t.OptButton = "Impos&tazioni";
        t.OptButtonHint = "Controlli opzionali e impostazioni";
        t.HelpButtonHint = "Guida";
        t.ExitButton = "&Esci";
        t.ExitButtonHint = "Esci dal programma";
        t.EffWgtHint = "Utilizzo medio del peso di carico dei containers, %";
        t.EffVolHint = "Utilizzo medio del volume dei containers, %";
        t.Label15 = "Utilizzo totale";
        t.Label15Hint = "Utilizzo totale della capacità dei containers";
        t.Label13 = "%Peso";
        t.Label14 = "%Vol";
        t.Label5 = "Containers:     Dispon.        Usati";
        t.Label9 = "Scatole:            Totale        Restanti";
        t.Number = "Numero";
        t.Weight = "Peso";
        t.LoadWt = "Portata";
        t.Volume = "Volume";
        t.Label8 = "Costo netto";
        t.CostPckHint = "Scatole usate meno costo dei containers";
        t.ExchLabel = "DB Export attivo";
        t.ExchLabelHint = "DB attualmente attivo";
        t.Label12 = "Molt. volume";
        t.VolMultHint = "Moltiplicatore di tutti i valori di volume";
        t.DBCheckDflt = "Regole comuni:";
        t.DBCheckDfltHint = "Attiva le regole comuni di orientamento delle scatole";
        t.DBCheckTurn = "Alto orizzont.";
        t.DBCheckTurnHint = "Consenti rotazioni attorno all'asse verticale";
        t.DBCheckSide = "Di lato";
        t.DBCheckBack = "Post.";
        t.CheckFloor = "Stesso piano";
        t.CheckFloorHint = "Impilaggio scatole/pallet solo sullo stesso piano";
        t.CheckLength = "Stessa lungh.";
        t.CheckLengthHint = "Impilaggio scatole/pallet solo di stessa lunghezza";
        // Shortened titles keep the eleven narrow grid columns readable. Position by position they
        // match the English list.
        const char* conts[11] = { "Tipo cont.", "Costo", "Pr", "Disp.", "Usati", "Sigla", "Portata", "Volume", "Lungh.",
            "Largh.", "Alt." };
        const char* boxes[11] = { "Tipo scatola", "Costo", "Pr", "Totale", "Usate", "Sigla", "Peso", "Volume", "Lungh.",
            "Largh.", "Alt." };
        for (int i = 0; i < 11; ++i) {
            t.contTitles[i] = QString::fromUtf8(conts[i]);
            t.boxTitles[i] = QString::fromUtf8(boxes[i]);
        }
        return t;
    }

    // Also starts from the English copy.
    TasksTexts spanish()
    {
        TasksTexts t = english();
        t.Label1 = "TAREA ACTUAL";
        t.Label2 = "DESCRIPCIÓN";
        t.Label3 = "CONTENEDORES  a  CARGAR";
        t.Label4 = "CAJAS  a  EMBALAR";
        t.Label19 = "Fecha";
        t.NameHint = "Nombre de la tarea actual";
        t.DescrHint = "Descripción de la tarea actual";
        t.DateHint = "Fecha de la última solución";
        t.HelpPop = "Ayuda";
        t.AboutPop = "Acerca de";
        t.LangPop = "Idioma";
        // The language items keep their English names in Spanish.
        t.NavigatorHint = "Navegador de tareas";
        t.ContsGridHint = "Contenedores a usar en la carga";
        t.BoxesGridHint = "Cajas a cargar en los contenedores de arriba";
        t.TaskButtonHint = "Lista de tareas";
        // Spanish shortcut letters: C, j, l, V, S, p, g and S.
        t.ContsButton = "Librería de &Contenedores";
        t.ContsButtonHint = "Abrir la librería de contenedores";
        t.BoxesButton = "Librería de ca&jas";
        t.BoxesButtonHint = "Abrir la librería de cajas";
        t.RunButton = "Ca&lcular";
        t.RunButtonHint = "Iniciar el cálculo";
        t.ViewButton = "&Vista";
        t.ViewButtonHint = "Abrir la página de imagen";
        t.ResultButton = "&Solución";
        t.ResultButtonHint = "Abrir la página de solución";
        t.PrintButton = "Im&primir";
        t.PrintButtonHint = "Imprimir los datos de la tarea";
        t.OptButton = "Confi&guración";
        t.OptButtonHint = "Controles opcionales y configuración";
        t.HelpButtonHint = "Ayuda";
        t.ExitButton = "&Salir";
        t.ExitButtonHint = "Salir del programa";
        t.EffWgtHint = "Utilización media del peso de carga de los contenedores, %";
        t.EffVolHint = "Utilización media del volumen de los contenedores, %";
        t.Label15 = "Utilización total";
        t.Label15Hint = "Utilización total de la capacidad de los contenedores";
        t.Label13 = "%Peso";
        t.Label14 = "%Vol";
        t.Label5 = "Contenedores:  Dispon.      Usados";
        t.Label9 = "Cajas:                Total         Quedan";
        t.Number = "Número";
        t.Weight = "Peso";
        t.LoadWt = "Carga";
        t.Volume = "Volumen";
        t.Label8 = "Coste neto";
        t.CostPckHint = "Cajas usadas menos coste de contenedores";
        t.ExchLabel = "BD Export activa";
        t.ExchLabelHint = "BD activa actualmente";
        t.Label12 = "Mult. volumen";
        t.VolMultHint = "Multiplicador de todos los valores de volumen";
        t.DBCheckDflt = "Reglas comunes:";
        t.DBCheckDfltHint = "Activar las reglas comunes de orientación de cajas";
        t.DBCheckTurn = "Giro horiz.";
        t.DBCheckTurnHint = "Permitir giros alrededor del eje vertical";
        t.DBCheckSide = "De lado";
        t.DBCheckBack = "De espaldas";
        t.CheckFloor = "Mismo nivel";
        t.CheckFloorHint = "Apilado de cajas/palés solo del mismo nivel";
        t.CheckLength = "Misma longitud";
        t.CheckLengthHint = "Apilado de cajas/palés solo de la misma longitud";
        // The first container title is the single word for container, where the other languages
        // say container type.
        const char* conts[11]
            = { "Contenedor", "Coste", "Pr", "Disp.", "Usados", "Marca", "Carga", "Volumen", "Long.", "Anch.", "Alto" };
        const char* boxes[11] = { "Tipo de caja", "Coste", "Pr", "Total", "Usadas", "Marca", "Peso", "Volumen", "Long.",
            "Anch.", "Alto" };
        for (int i = 0; i < 11; ++i) {
            t.contTitles[i] = QString::fromUtf8(conts[i]);
            t.boxTitles[i] = QString::fromUtf8(boxes[i]);
        }
        return t;
    }

} // namespace

// Not cached: each call builds a new Italian table. customize 1 or 2 replaces only the three
// turn-rule check box captions, and their hints stay as in Italian. Any other value, 0 included,
// gives the plain Italian table.
TasksTexts italianTexts(int customize)
{
    TasksTexts t = italian();
    if (customize == 1 || customize == 2) {
        t.DBCheckTurn = "Lunghezza.";
        // Built with fromUtf8 because of the accented letter.
        t.DBCheckSide = QString::fromUtf8("Profondità");
        t.DBCheckBack = "Altezza";
    }
    return t;
}

// The four tables are built together on the first call, as function-local statics that C++
// initialises once even with several threads, and the references stay valid to program end. The
// cached Italian table is always the plain one, never the customized one. Any language number
// other than French, Italian or Spanish gets English.
const TasksTexts& tasksTexts(int language)
{
    static const TasksTexts en = english(), fr = french(), it = italian(), es = spanish();
    switch (language) {
    case lang::French:
        return fr;
    case lang::Italian:
        return it;
    case lang::Spanish:
        return es;
    default:
        return en;
    }
}

} // namespace ui
