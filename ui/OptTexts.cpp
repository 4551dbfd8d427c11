/*
 * Builds the settings window's captions and hints for one language. english() assigns every field
 * of OptTexts, and the French, Italian and Spanish builders each start from that result and
 * overwrite the fields they translate. Those three never reassign the Bind Group Factor caption
 * and hint, so they keep their English text through the copy. optTexts selects a builder by
 * language index and returns the set by value, with English for any index without a case.
 */
#include "ui/OptTexts.h"

#include "lang/Texts.h"

namespace ui {

namespace {

    // The only builder that assigns Label12 and Label12Hint, so it must be the base of every
    // translation; dropping the copy from a translation would leave that row blank.
    OptTexts english()
    {
        OptTexts t;
        t.Caption = "Settings";
        // An & in a button text marks the letter Qt underlines and binds to Alt: Clos&e shows as
        // Close with the e underlined and reachable as Alt+E.
        t.CloseButton = "Clos&e";
        t.CloseButtonHint = "Close Settings page";
        t.OptSheet = "Optimizer Settings";
        t.ExchSheet = "Exchange DB";
        // Label1 and Label2 head the two sets of values, the active settings and those stored with
        // the current task, as their hints say.
        t.Label1 = "Active";
        t.Label1Hint = "Active settings";
        t.Label2 = "Current Task";
        t.Label2Hint = "Current task settings";
        // The range 0..20 exists here only as text and is repeated in all four languages, so a
        // change to the accepted intensity range means editing each caption.
        t.Label3 = "Intensity (0..20)";
        t.Label3Hint = "Increases optimizer search intensity and runtime";
        t.Label4 = "Time Limit (sec)";
        t.Label4Hint = "Optimizer run time limit";
        t.Label5 = "Random Line No";
        t.Label5Hint = "May influence upon a solution";
        // Weight Factor and Overhang Limit give their unit, a percent, after a comma; Time Limit
        // gives seconds in brackets, written (s) in the translations.
        t.Label6 = "Weight Factor,%";
        t.Label6Hint = "Increases LoadWeight vs Volume utilization";
        t.Label7 = "Net Cost Factor";
        t.Label7Hint = "Increases resulting Net Cost importance";
        t.Label8 = "Left Items Factor";
        t.Label8Hint = "Can decrease non placed item number";
        // Left Items Factor and Ignore Last Container both concern what a result leaves out: items
        // not placed, and a last half-empty container.
        t.Label9 = "Ignore Last Container";
        t.Label9Hint = "Exclude last half-empty container from results";
        // Item to Item Gap and Item to Wall Gap are two separate clearances, between items and
        // along the walls.
        t.Label10 = "Item to Item Gap";
        t.Label10Hint = "Intermediate space layer";
        t.Label11 = "Item to Wall Gap";
        t.Label11Hint = "Space layer near walls";
        // Label18 is the overhang row and sits between Label11 and Label12, here and in the
        // header; 14 to 17 are not fields of OptTexts, so the number is no row index.
        t.Label18 = "Overhang Limit,%";
        t.Label18Hint = "Box dimension portion allowable to overhang";
        t.Label12 = "Bind Group Factor";
        t.Label12Hint = "Helps to place identical item groups in the same container";
        // KeepRadio and TaskRadio are the two choices for a task change: keep the active settings,
        // or load the settings saved with the task's solution.
        t.KeepRadio = "Keep current settings";
        t.KeepRadioHint = "Keep active settings when changing the task";
        t.TaskRadio = "Load task specific";
        t.TaskRadioHint = "Load specific settings saved with a task solution";
        t.DefltButton = "&Defaults";
        t.DefltButtonHint = "Activate default optimizer settings";
        // Label13 is written in capitals in each language, as a heading over the exchange buttons.
        t.Label13 = "EXCHANGE DB FUNCTIONS";
        // Export, Import and Home are database names; the translations keep those words in English
        // inside their own sentences, as in "BD Export", "DB Import" and "(Home)".
        t.AddButton = "&Add Task to Export DB";
        t.AddButtonHint = "Add current task data to Export DB";
        t.ExpButton = "Switch to E&xport DB";
        t.ExpButtonHint = "Activate Export DB";
        t.ImpButton = "Switch to I&mport DB";
        t.ImpButtonHint = "Activate Import DB";
        t.HomeButton = "Switch to &Home DB";
        t.HomeButtonHint = "Reactivate main Home DB";
        // Here ClearButton empties the current database, while the library texts' ClearButton
        // carries a print caption; the two structs are separate and share no field.
        t.ClearButton = "&Empty current DB";
        t.ClearButtonHint = "Remove all task data from current DB";
        return t;
    }

    OptTexts french()
    {
        OptTexts t = english();
        // Each translation assigns the same fields in the same order as english(), so they can be
        // checked line by line against it; Label12 is the only pair skipped.
        t.Caption = "Réglages";
        t.CloseButton = "&Fermer";
        t.CloseButtonHint = "Fermer la page des réglages";
        t.OptSheet = "Réglages de l'optimiseur";
        t.ExchSheet = "BD d'échange";
        t.Label1 = "Actifs";
        t.Label1Hint = "Réglages actifs";
        t.Label2 = "Tâche courante";
        t.Label2Hint = "Réglages de la tâche courante";
        t.Label3 = "Intensité (0..20)";
        t.Label3Hint = "Augmente l'intensité de la recherche et la durée du calcul";
        t.Label4 = "Durée limite (s)";
        t.Label4Hint = "Durée maximale du calcul";
        t.Label5 = "N° de série aléatoire";
        t.Label5Hint = "Peut influer sur la solution";
        t.Label6 = "Facteur poids,%";
        t.Label6Hint = "Favorise la charge utile par rapport au volume";
        t.Label7 = "Facteur coût net";
        t.Label7Hint = "Augmente l'importance du coût net obtenu";
        t.Label8 = "Facteur articles restants";
        t.Label8Hint = "Peut réduire le nombre d'articles non placés";
        t.Label9 = "Ignorer le dernier conteneur";
        t.Label9Hint = "Exclure des résultats le dernier conteneur à moitié vide";
        t.Label10 = "Jeu entre articles";
        t.Label10Hint = "Espace entre les articles";
        t.Label11 = "Jeu article-paroi";
        t.Label11Hint = "Espace le long des parois";
        t.Label18 = "Porte-à-faux max,%";
        t.Label18Hint = "Part d'une dimension de boîte qui peut dépasser";
        t.KeepRadio = "Garder les réglages actuels";
        t.KeepRadioHint = "Garder les réglages actifs en changeant de tâche";
        t.TaskRadio = "Charger ceux de la tâche";
        t.TaskRadioHint = "Charger les réglages enregistrés avec la solution d'une tâche";
        t.DefltButton = "&Par défaut";
        t.DefltButtonHint = "Activer les réglages par défaut de l'optimiseur";
        t.Label13 = "FONCTIONS DES BD D'ÉCHANGE";
        t.AddButton = "&Ajouter la tâche à la BD Export";
        t.AddButtonHint = "Ajouter les données de la tâche courante à la BD Export";
        t.ExpButton = "Passer à la BD E&xport";
        t.ExpButtonHint = "Activer la BD Export";
        t.ImpButton = "Passer à la BD I&mport";
        t.ImpButtonHint = "Activer la BD Import";
        t.HomeButton = "Revenir à la BD &principale";
        t.HomeButtonHint = "Réactiver la BD principale (Home)";
        t.ClearButton = "&Vider la BD courante";
        t.ClearButtonHint = "Supprimer toutes les données de la BD courante";
        return t;
    }

    // italian() takes no customization mode, unlike the Italian library builder, so every Italian
    // user sees these same settings texts.
    OptTexts italian()
    {
        OptTexts t = english();
        // Italian calls a task an operazione throughout, the same term the Italian library texts
        // use.
        t.Caption = "Impostazioni";
        t.CloseButton = "&Chiudi";
        t.CloseButtonHint = "Chiudi la pagina delle impostazioni";
        t.OptSheet = "Impostazioni dell'ottimizzatore";
        t.ExchSheet = "DB di scambio";
        t.Label1 = "Attive";
        t.Label1Hint = "Impostazioni attive";
        t.Label2 = "Operazione corrente";
        t.Label2Hint = "Impostazioni dell'operazione corrente";
        t.Label3 = "Intensità (0..20)";
        t.Label3Hint = "Aumenta l'intensità della ricerca e la durata del calcolo";
        t.Label4 = "Tempo limite (s)";
        t.Label4Hint = "Tempo massimo di calcolo";
        t.Label5 = "N. serie casuale";
        t.Label5Hint = "Può influire sulla soluzione";
        t.Label6 = "Fattore peso,%";
        t.Label6Hint = "Privilegia la portata rispetto al volume";
        t.Label7 = "Fattore costo netto";
        t.Label7Hint = "Aumenta l'importanza del costo netto risultante";
        t.Label8 = "Fattore articoli esclusi";
        t.Label8Hint = "Può ridurre il numero di articoli non caricati";
        t.Label9 = "Ignora l'ultimo container";
        t.Label9Hint = "Escludi dai risultati l'ultimo container semivuoto";
        t.Label10 = "Spazio tra articoli";
        t.Label10Hint = "Spazio intermedio tra gli articoli";
        t.Label11 = "Spazio articolo-parete";
        t.Label11Hint = "Spazio lungo le pareti";
        t.Label18 = "Sbalzo massimo,%";
        t.Label18Hint = "Parte di una dimensione della scatola che può sporgere";
        t.KeepRadio = "Mantieni impostazioni attuali";
        t.KeepRadioHint = "Mantieni le impostazioni attive al cambio di operazione";
        t.TaskRadio = "Carica quelle dell'operazione";
        t.TaskRadioHint = "Carica le impostazioni salvate con la soluzione dell'operazione";
        t.DefltButton = "&Predefinite";
        t.DefltButtonHint = "Attiva le impostazioni predefinite dell'ottimizzatore";
        t.Label13 = "FUNZIONI DEI DB DI SCAMBIO";
        t.AddButton = "&Aggiungi operazione al DB Export";
        t.AddButtonHint = "Aggiungi i dati dell'operazione corrente al DB Export";
        t.ExpButton = "Passa al DB E&xport";
        t.ExpButtonHint = "Attiva il DB Export";
        t.ImpButton = "Passa al DB I&mport";
        t.ImpButtonHint = "Attiva il DB Import";
        t.HomeButton = "Torna al DB &principale";
        t.HomeButtonHint = "Riattiva il DB principale (Home)";
        t.ClearButton = "S&vuota il DB corrente";
        t.ClearButtonHint = "Elimina tutti i dati del DB corrente";
        return t;
    }

    OptTexts spanish()
    {
        OptTexts t = english();
        // Spanish calls a task a tarea, as the Spanish library texts do.
        t.Caption = "Configuración";
        t.CloseButton = "C&errar";
        t.CloseButtonHint = "Cerrar la página de configuración";
        t.OptSheet = "Configuración del optimizador";
        t.ExchSheet = "BD de intercambio";
        t.Label1 = "Activa";
        t.Label1Hint = "Configuración activa";
        t.Label2 = "Tarea actual";
        t.Label2Hint = "Configuración de la tarea actual";
        t.Label3 = "Intensidad (0..20)";
        t.Label3Hint = "Aumenta la intensidad de la búsqueda y el tiempo de cálculo";
        t.Label4 = "Tiempo límite (s)";
        t.Label4Hint = "Tiempo máximo de cálculo";
        t.Label5 = "N.º serie aleatoria";
        t.Label5Hint = "Puede influir en la solución";
        t.Label6 = "Factor peso,%";
        t.Label6Hint = "Favorece la carga útil frente al volumen";
        t.Label7 = "Factor coste neto";
        t.Label7Hint = "Aumenta la importancia del coste neto resultante";
        t.Label8 = "Factor artículos sobrantes";
        t.Label8Hint = "Puede reducir el número de artículos no colocados";
        t.Label9 = "Ignorar el último contenedor";
        t.Label9Hint = "Excluir de los resultados el último contenedor medio vacío";
        t.Label10 = "Holgura entre artículos";
        t.Label10Hint = "Espacio intermedio entre artículos";
        t.Label11 = "Holgura artículo-pared";
        t.Label11Hint = "Espacio junto a las paredes";
        t.Label18 = "Voladizo máximo,%";
        t.Label18Hint = "Parte de una dimensión de la caja que puede sobresalir";
        t.KeepRadio = "Mantener configuración actual";
        t.KeepRadioHint = "Mantener la configuración activa al cambiar de tarea";
        t.TaskRadio = "Cargar la de la tarea";
        t.TaskRadioHint = "Cargar la configuración guardada con la solución de la tarea";
        t.DefltButton = "&Predeterminada";
        t.DefltButtonHint = "Activar la configuración predeterminada del optimizador";
        t.Label13 = "FUNCIONES DE LAS BD DE INTERCAMBIO";
        t.AddButton = "&Añadir tarea a la BD Export";
        t.AddButtonHint = "Añadir los datos de la tarea actual a la BD Export";
        t.ExpButton = "Cambiar a la BD E&xport";
        t.ExpButtonHint = "Activar la BD Export";
        t.ImpButton = "Cambiar a la BD I&mport";
        t.ImpButtonHint = "Activar la BD Import";
        t.HomeButton = "Volver a la BD &principal";
        t.HomeButtonHint = "Reactivar la BD principal (Home)";
        t.ClearButton = "&Vaciar la BD actual";
        t.ClearButtonHint = "Eliminar todos los datos de la BD actual";
        return t;
    }

} // namespace

// Takes the same language indexes as libraryTexts but no customization mode; each call builds a
// new OptTexts, and nothing is kept between calls.
OptTexts optTexts(int language)
{
    switch (language) {
    case lang::French:
        return french();
    case lang::Italian:
        return italian();
    case lang::Spanish:
        return spanish();
    // An index without a case, English included, takes the English set.
    default:
        return english();
    }
}

} // namespace ui
