<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>About</name>
    <message>
        <source>About %1</source>
        <translation>Informazioni su %1</translation>
    </message>
    <message>
        <source>version %1</source>
        <translation>versione %1</translation>
    </message>
    <message>
        <source>Copyright © %1 %2</source>
        <translation>Copyright © %1 %2</translation>
    </message>
    <message>
        <source>All rights reserved.</source>
        <translation>Tutti i diritti riservati.</translation>
    </message>
</context>
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>Accordo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accetta</translation>
    </message>
</context>
<context>
    <name>Base::Transform</name>
    <message>
        <source>%1 d</source>
        <translation>%1 g</translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) ago</source>
        <translation>
            <numerusform>%n giorno fa</numerusform>
            <numerusform>%n giorni fa</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n giorno</numerusform>
            <numerusform>%n giorni</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 h</translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s) ago</source>
        <translation>
            <numerusform>%n ora fa</numerusform>
            <numerusform>%n ore fa</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n ora</numerusform>
            <numerusform>%n ore</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 m</source>
        <translation>%1 min</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) ago</source>
        <translation>
            <numerusform>%n minuto fa</numerusform>
            <numerusform>%n minuti fa</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minuto</numerusform>
            <numerusform>%n minuti</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message numerus="yes">
        <source>%n second(s) ago</source>
        <translation>
            <numerusform>%n secondo fa</numerusform>
            <numerusform>%n secondi fa</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n secondo</numerusform>
            <numerusform>%n secondi</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 km</source>
        <translation>%1 km</translation>
    </message>
    <message>
        <source>%1 ft</source>
        <translation>%1 ft</translation>
    </message>
    <message>
        <source>%1 mi</source>
        <translation>%1 mi</translation>
    </message>
</context>
<context>
    <name>DateTextField</name>
    <message>
        <source>dd.mm.yyyy</source>
        <extracomment>date placeholder</extracomment>
        <translation>gg.mm.aaaa</translation>
    </message>
</context>
<context>
    <name>DownloadView</name>
    <message>
        <source>Software Update</source>
        <translation>Aggiornamento software</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Install and Relaunch</source>
        <translation>Installa e riavvia</translation>
    </message>
</context>
<context>
    <name>Gui::Translator</name>
    <message>
        <source>System</source>
        <comment>language</comment>
        <translation>Sistema</translation>
    </message>
</context>
<context>
    <name>MacUiStrings</name>
    <message>
        <source>Move to Applications folder?</source>
        <translation>Spostare nella cartella Applicazioni?</translation>
    </message>
    <message>
        <source>Move to Applications folder in your Home folder?</source>
        <translation>Spostare nella cartella Applicazioni della tua cartella Inizio?</translation>
    </message>
    <message>
        <source>I can move myself to the Applications folder if you&apos;d like.</source>
        <translation>Se vuoi, posso spostarmi da solo nella cartella Applicazioni.</translation>
    </message>
    <message>
        <source>Note that this will require an administrator password.</source>
        <translation>Tieni presente che sarà necessaria una password di amministratore.</translation>
    </message>
    <message>
        <source>This will keep your Downloads folder uncluttered.</source>
        <translation>In questo modo la cartella Download resterà in ordine.</translation>
    </message>
    <message>
        <source>Move to Applications Folder</source>
        <translation>Sposta nella cartella Applicazioni</translation>
    </message>
    <message>
        <source>Do Not Move</source>
        <translation>Non spostare</translation>
    </message>
    <message>
        <source>Could not move to Applications folder</source>
        <translation>Impossibile spostare nella cartella Applicazioni</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Are you sure that you want to quit?</source>
        <translation>Vuoi davvero uscire?</translation>
    </message>
    <message>
        <source>Some conversions are not finished yet.</source>
        <translation>Alcune conversioni non sono ancora terminate.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Add Video</source>
        <translation>Aggiungi video</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>Pause All</source>
        <translation>Metti tutto in pausa</translation>
    </message>
    <message>
        <source>Resume All</source>
        <translation>Riprendi tutto</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Rimuovi tutto</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Strumenti</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Verifica aggiornamenti</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aiuto</translation>
    </message>
    <message>
        <source>Help Center</source>
        <translation>Centro assistenza</translation>
    </message>
    <message>
        <source>Video Tutorials</source>
        <translation>Video tutorial</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Invia feedback</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Supporto tecnico</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Click &quot;Add Video&quot; or drop video files here and the conversion will start instantly.</source>
        <translation>Fai clic su &quot;Aggiungi video&quot; o trascina qui i file video: la conversione inizierà subito.</translation>
    </message>
    <message>
        <source>No items match the search query</source>
        <translation>Nessun elemento corrisponde alla ricerca</translation>
    </message>
</context>
<context>
    <name>MediaItem</name>
    <message>
        <source>Can&apos;t access the input file.</source>
        <translation>Impossibile accedere al file di origine.</translation>
    </message>
    <message>
        <source>Can&apos;t access the output file.</source>
        <translation>Impossibile accedere al file di destinazione.</translation>
    </message>
    <message>
        <source>Can&apos;t play: no sound output.</source>
        <translation>Impossibile riprodurre: nessuna uscita audio.</translation>
    </message>
    <message>
        <source>Can&apos;t access the output folder. Please check the Preferences.</source>
        <translation>Impossibile accedere alla cartella di destinazione. Controlla le Preferenze.</translation>
    </message>
    <message>
        <source>Can&apos;t extract audio.</source>
        <translation>Impossibile estrarre l&apos;audio.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Errore sconosciuto</translation>
    </message>
    <message>
        <source>%1% converted</source>
        <translation>%1% convertito</translation>
    </message>
    <message>
        <source>loading...</source>
        <translation>caricamento...</translation>
    </message>
    <message>
        <source>%1 playing</source>
        <translation>%1 in riproduzione</translation>
    </message>
    <message>
        <source>%1 paused</source>
        <translation>%1 in pausa</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>in pausa</translation>
    </message>
    <message>
        <source>Are you sure that you want to permanently remove this file?</source>
        <translation>Vuoi davvero rimuovere definitivamente questo file?</translation>
    </message>
    <message>
        <source>You can&apos;t undo this action.</source>
        <translation>Questa azione non può essere annullata.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Mostra nella cartella</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Riprendi</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Metti in pausa</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Mostra nel Finder</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Mostra nella cartella</translation>
    </message>
    <message>
        <source>Pause All</source>
        <translation>Metti tutto in pausa</translation>
    </message>
    <message>
        <source>Resume All</source>
        <translation>Riprendi tutto</translation>
    </message>
    <message>
        <source>Add Video</source>
        <translation>Aggiungi video</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>Elimina file</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Rimuovi tutto</translation>
    </message>
</context>
<context>
    <name>MediaList</name>
    <message>
        <source>File format unsupported due to licensing restrictions.</source>
        <translation>Formato di file non supportato per restrizioni di licenza.</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Salta</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Interrompi</translation>
    </message>
    <message>
        <source>Are you sure that you want to remove all items from the list?</source>
        <translation>Vuoi davvero rimuovere tutti gli elementi dall&apos;elenco?</translation>
    </message>
    <message>
        <source>You can also delete files permanently.</source>
        <translation>Puoi anche eliminare definitivamente i file.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Elimina file</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>MediaPlayerControls</name>
    <message>
        <source>%1 / %2   %3</source>
        <translation>%1 / %2   %3</translation>
    </message>
</context>
<context>
    <name>MessageDialog</name>
    <message>
        <source>Do not ask again</source>
        <translation>Non chiedere più</translation>
    </message>
</context>
<context>
    <name>QCoreApplication</name>
    <message>
        <source>Software Update</source>
        <translation>Aggiornamento software</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>Clear</source>
        <translation>Cancella</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Save To</source>
        <translation>Salva in</translation>
    </message>
    <message>
        <source>Language will be changed after the application relaunch.</source>
        <translation>La lingua verrà cambiata al riavvio dell&apos;applicazione.</translation>
    </message>
    <message>
        <source>Please quit and open the application again.</source>
        <translation>Chiudi e riapri l&apos;applicazione.</translation>
    </message>
    <message>
        <source>Quit Now</source>
        <translation>Esci ora</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>Cartella di destinazione</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Sfoglia</translation>
    </message>
    <message>
        <source>Audio Format</source>
        <translation>Formato audio</translation>
    </message>
    <message>
        <source>Audio Quality</source>
        <translation>Qualità audio</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Play sound when conversion is completed</source>
        <translation>Riproduci un suono al termine della conversione</translation>
    </message>
    <message>
        <source>Install Beta versions</source>
        <translation>Installa le versioni beta</translation>
    </message>
    <message>
        <source>Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.</source>
        <translation>Le versioni beta possono essere meno stabili di quelle ufficiali, ma permettono di usare le nuove funzioni prima del loro rilascio. Segnala bug e altri problemi: il tuo feedback ci aiuta a migliorare l&apos;applicazione.</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::DownloadView</name>
    <message>
        <source>Checking for update...</source>
        <translation>Ricerca di aggiornamenti...</translation>
    </message>
    <message>
        <source>Downloading update...</source>
        <translation>Download dell&apos;aggiornamento...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <comment>Download progress</comment>
        <translation>%1 di %2</translation>
    </message>
    <message>
        <source>Extracting...</source>
        <translation>Estrazione...</translation>
    </message>
    <message>
        <source>Ready to Install</source>
        <translation>Pronto per l&apos;installazione</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Installazione...</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::InstallerController</name>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Scaricala e installala manualmente dal nostro sito o contattaci tramite %1.</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Impossibile aggiornare automaticamente l&apos;applicazione!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Visita il sito</translation>
    </message>
    <message>
        <source>Installing the update needs administrator rights, which were not granted (pkexec is missing or the request was refused).</source>
        <translation>L'installazione dell'aggiornamento richiede i diritti di amministratore, che non sono stati concessi (pkexec manca o la richiesta è stata rifiutata).</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::ManagerController</name>
    <message>
        <source>You&apos;re up-to-date!</source>
        <translation>Hai la versione più recente!</translation>
    </message>
    <message>
        <source>%1 %2 is currently the newest version available.</source>
        <translation>%1 %2 è attualmente la versione più recente disponibile.</translation>
    </message>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Scaricala e installala manualmente dal nostro sito o contattaci tramite %1.</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Impossibile aggiornare automaticamente l&apos;applicazione!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Visita il sito</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::UpdateView</name>
    <message>
        <source>A new version of %1 is available!</source>
        <translation>È disponibile una nuova versione di %1!</translation>
    </message>
    <message>
        <source>%1 %2 is now available—you have %3. Would you like to download it now?</source>
        <translation>%1 %2 è ora disponibile (la tua versione è la %3). Vuoi scaricarla adesso?</translation>
    </message>
    <message>
        <source>Download Update</source>
        <translation>Scarica aggiornamento</translation>
    </message>
    <message>
        <source>Requires system version %1 or higher</source>
        <translation>Richiede la versione di sistema %1 o successiva</translation>
    </message>
    <message>
        <source>Requires %1 %2 or higher</source>
        <translation>Richiede %1 %2 o versione successiva</translation>
    </message>
</context>
<context>
    <name>TextFieldMenu</name>
    <message>
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Taglia</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copia</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Incolla</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleziona tutto</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Add Video</source>
        <translation>Aggiungi video</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n elemento</numerusform>
            <numerusform>%n elementi</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n converting(s)</source>
        <translation>
            <numerusform>%n in conversione</numerusform>
            <numerusform>%n in conversione</numerusform>
        </translation>
    </message>
    <message>
        <source>Search among your conversions</source>
        <translation>Cerca tra le tue conversioni</translation>
    </message>
    <message>
        <source>Show filter box</source>
        <translation>Mostra la casella di filtro</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
</context>
<context>
    <name>UpdateView</name>
    <message>
        <source>Software Update</source>
        <translation>Aggiornamento software</translation>
    </message>
    <message>
        <source>Release Notes:</source>
        <translation>Note sulla versione:</translation>
    </message>
    <message>
        <source>Automatically download and install updates in the future</source>
        <translation>In futuro scarica e installa automaticamente gli aggiornamenti</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>Salta questa versione</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>Ricordamelo più tardi</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>Installa aggiornamento</translation>
    </message>
</context>
<context>
    <name>UserNotificationView</name>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>ViewModel::Main</name>
    <message>
        <source>Conversion is completed</source>
        <translation>Conversione completata</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s) were converted</source>
        <translation>
            <numerusform>È stato convertito %n elemento</numerusform>
            <numerusform>Sono stati convertiti %n elementi</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ViewModel::Settings</name>
    <message>
        <source>MP3</source>
        <comment>Format option</comment>
        <translation>MP3</translation>
    </message>
    <message>
        <source>M4A</source>
        <comment>Format option</comment>
        <translation>M4A</translation>
    </message>
    <message>
        <source>OGG</source>
        <comment>Format option</comment>
        <translation>OGG</translation>
    </message>
    <message>
        <source>Original</source>
        <comment>Sorting photo option</comment>
        <translation>Originale</translation>
    </message>
    <message>
        <source>High · 320 kbps</source>
        <comment>Quality option</comment>
        <translation>Alta · 320 kbps</translation>
    </message>
    <message>
        <source>Medium · 256 kbps</source>
        <comment>Quality option</comment>
        <translation>Media · 256 kbps</translation>
    </message>
    <message>
        <source>Low · 128 kbps</source>
        <comment>Quality option</comment>
        <translation>Bassa · 128 kbps</translation>
    </message>
</context>
</TS>
