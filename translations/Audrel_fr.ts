<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>About</name>
    <message>
        <source>About %1</source>
        <translation>À propos de %1</translation>
    </message>
    <message>
        <source>version %1</source>
        <translation>version %1</translation>
    </message>
    <message>
        <source>Copyright © %1 %2</source>
        <translation>Copyright © %1 %2</translation>
    </message>
    <message>
        <source>All rights reserved.</source>
        <translation>Tous droits réservés.</translation>
    </message>
</context>
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>Contrat</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accepter</translation>
    </message>
</context>
<context>
    <name>Base::Transform</name>
    <message>
        <source>%1 d</source>
        <translation>%1 j</translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) ago</source>
        <translation>
            <numerusform>il y a %n jour</numerusform>
            <numerusform>il y a %n jours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n jour</numerusform>
            <numerusform>%n jours</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 h</translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s) ago</source>
        <translation>
            <numerusform>il y a %n heure</numerusform>
            <numerusform>il y a %n heures</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n heure</numerusform>
            <numerusform>%n heures</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 m</source>
        <translation>%1 m</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) ago</source>
        <translation>
            <numerusform>il y a %n minute</numerusform>
            <numerusform>il y a %n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message numerus="yes">
        <source>%n second(s) ago</source>
        <translation>
            <numerusform>il y a %n seconde</numerusform>
            <numerusform>il y a %n secondes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n seconde</numerusform>
            <numerusform>%n secondes</numerusform>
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
        <translation>jj.mm.aaaa</translation>
    </message>
</context>
<context>
    <name>DownloadView</name>
    <message>
        <source>Software Update</source>
        <translation>Mise à jour du logiciel</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Install and Relaunch</source>
        <translation>Installer et relancer</translation>
    </message>
</context>
<context>
    <name>Gui::Translator</name>
    <message>
        <source>System</source>
        <comment>language</comment>
        <translation>Système</translation>
    </message>
</context>
<context>
    <name>MacUiStrings</name>
    <message>
        <source>Move to Applications folder?</source>
        <translation>Déplacer vers le dossier Applications&#xa0;?</translation>
    </message>
    <message>
        <source>Move to Applications folder in your Home folder?</source>
        <translation>Déplacer vers le dossier Applications de votre dossier de départ&#xa0;?</translation>
    </message>
    <message>
        <source>I can move myself to the Applications folder if you&apos;d like.</source>
        <translation>Je peux me déplacer vers le dossier Applications si vous le souhaitez.</translation>
    </message>
    <message>
        <source>Note that this will require an administrator password.</source>
        <translation>Cette opération nécessite un mot de passe administrateur.</translation>
    </message>
    <message>
        <source>This will keep your Downloads folder uncluttered.</source>
        <translation>Votre dossier Téléchargements restera ainsi bien rangé.</translation>
    </message>
    <message>
        <source>Move to Applications Folder</source>
        <translation>Déplacer vers le dossier Applications</translation>
    </message>
    <message>
        <source>Do Not Move</source>
        <translation>Ne pas déplacer</translation>
    </message>
    <message>
        <source>Could not move to Applications folder</source>
        <translation>Impossible de déplacer l’application vers le dossier Applications</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Are you sure that you want to quit?</source>
        <translation>Voulez-vous vraiment quitter&#xa0;?</translation>
    </message>
    <message>
        <source>Some conversions are not finished yet.</source>
        <translation>Certaines conversions ne sont pas encore terminées.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Add Video</source>
        <translation>Ajouter une vidéo</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message>
        <source>Pause All</source>
        <translation>Tout mettre en pause</translation>
    </message>
    <message>
        <source>Resume All</source>
        <translation>Tout reprendre</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Tout retirer</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Outils</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Help Center</source>
        <translation>Centre d’aide</translation>
    </message>
    <message>
        <source>Video Tutorials</source>
        <translation>Tutoriels vidéo</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Envoyer des commentaires</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Assistance</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Click &quot;Add Video&quot; or drop video files here and the conversion will start instantly.</source>
        <translation>Cliquez sur «&#xa0;Ajouter une vidéo&#xa0;» ou déposez des fichiers vidéo ici&#xa0;: la conversion démarrera immédiatement.</translation>
    </message>
    <message>
        <source>No items match the search query</source>
        <translation>Aucun élément ne correspond à la recherche</translation>
    </message>
</context>
<context>
    <name>MediaItem</name>
    <message>
        <source>Can&apos;t access the input file.</source>
        <translation>Impossible d’accéder au fichier source.</translation>
    </message>
    <message>
        <source>Can&apos;t access the output file.</source>
        <translation>Impossible d’accéder au fichier de sortie.</translation>
    </message>
    <message>
        <source>Can&apos;t play: no sound output.</source>
        <translation>Lecture impossible : aucune sortie audio.</translation>
    </message>
    <message>
        <source>Can&apos;t access the output folder. Please check the Preferences.</source>
        <translation>Impossible d’accéder au dossier de sortie. Veuillez vérifier les préférences.</translation>
    </message>
    <message>
        <source>Can&apos;t extract audio.</source>
        <translation>Impossible d’extraire l’audio.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erreur inconnue</translation>
    </message>
    <message>
        <source>%1% converted</source>
        <translation>%1% converti</translation>
    </message>
    <message>
        <source>loading...</source>
        <translation>chargement...</translation>
    </message>
    <message>
        <source>%1 playing</source>
        <translation>%1 en lecture</translation>
    </message>
    <message>
        <source>%1 paused</source>
        <translation>%1 en pause</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>en pause</translation>
    </message>
    <message>
        <source>Are you sure that you want to permanently remove this file?</source>
        <translation>Voulez-vous vraiment supprimer définitivement ce fichier&#xa0;?</translation>
    </message>
    <message>
        <source>You can&apos;t undo this action.</source>
        <translation>Cette action est irréversible.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Mettre en pause</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Afficher dans le Finder</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Pause All</source>
        <translation>Tout mettre en pause</translation>
    </message>
    <message>
        <source>Resume All</source>
        <translation>Tout reprendre</translation>
    </message>
    <message>
        <source>Add Video</source>
        <translation>Ajouter une vidéo</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>Supprimer le fichier</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Tout retirer</translation>
    </message>
</context>
<context>
    <name>MediaList</name>
    <message>
        <source>File format unsupported due to licensing restrictions.</source>
        <translation>Format de fichier non pris en charge en raison de restrictions de licence.</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Are you sure that you want to remove all items from the list?</source>
        <translation>Voulez-vous vraiment retirer tous les éléments de la liste&#xa0;?</translation>
    </message>
    <message>
        <source>You can also delete files permanently.</source>
        <translation>Vous pouvez également supprimer définitivement les fichiers.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Supprimer les fichiers</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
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
        <translation>Ne plus demander</translation>
    </message>
</context>
<context>
    <name>QCoreApplication</name>
    <message>
        <source>Software Update</source>
        <translation>Mise à jour du logiciel</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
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
        <translation>Effacer</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Save To</source>
        <translation>Enregistrer dans</translation>
    </message>
    <message>
        <source>Language will be changed after the application relaunch.</source>
        <translation>La langue sera modifiée après le redémarrage de l’application.</translation>
    </message>
    <message>
        <source>Please quit and open the application again.</source>
        <translation>Veuillez quitter l’application, puis la rouvrir.</translation>
    </message>
    <message>
        <source>Quit Now</source>
        <translation>Quitter maintenant</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>Dossier de sortie</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Parcourir</translation>
    </message>
    <message>
        <source>Audio Format</source>
        <translation>Format audio</translation>
    </message>
    <message>
        <source>Audio Quality</source>
        <translation>Qualité audio</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Play sound when conversion is completed</source>
        <translation>Émettre un son à la fin de la conversion</translation>
    </message>
    <message>
        <source>Install Beta versions</source>
        <translation>Installer les versions bêta</translation>
    </message>
    <message>
        <source>Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.</source>
        <translation>Les versions bêta peuvent être moins stables que les versions officielles, mais elles donnent accès aux nouvelles fonctionnalités avant leur sortie. Veuillez signaler les bugs et autres problèmes&#xa0;: vos commentaires nous aident à améliorer l’application.</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::DownloadView</name>
    <message>
        <source>Checking for update...</source>
        <translation>Recherche de mises à jour...</translation>
    </message>
    <message>
        <source>Downloading update...</source>
        <translation>Téléchargement de la mise à jour...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <comment>Download progress</comment>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>Extracting...</source>
        <translation>Extraction...</translation>
    </message>
    <message>
        <source>Ready to Install</source>
        <translation>Prêt pour l’installation</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Installation...</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::InstallerController</name>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Veuillez télécharger et installer la nouvelle version manuellement depuis notre site ou nous contacter via %1.</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Impossible de mettre à jour l’application automatiquement&#xa0;!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Visiter le site</translation>
    </message>
    <message>
        <source>Installing the update needs administrator rights, which were not granted (pkexec is missing or the request was refused).</source>
        <translation>L'installation de la mise à jour nécessite des droits d'administrateur, qui n'ont pas été accordés (pkexec est absent ou la demande a été refusée).</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::ManagerController</name>
    <message>
        <source>You&apos;re up-to-date!</source>
        <translation>Vous êtes à jour&#xa0;!</translation>
    </message>
    <message>
        <source>%1 %2 is currently the newest version available.</source>
        <translation>%1 %2 est actuellement la dernière version disponible.</translation>
    </message>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Veuillez télécharger et installer la nouvelle version manuellement depuis notre site ou nous contacter via %1.</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Impossible de mettre à jour l’application automatiquement&#xa0;!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Visiter le site</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::UpdateView</name>
    <message>
        <source>A new version of %1 is available!</source>
        <translation>Une nouvelle version de %1 est disponible&#xa0;!</translation>
    </message>
    <message>
        <source>%1 %2 is now available—you have %3. Would you like to download it now?</source>
        <translation>%1 %2 est désormais disponible (vous disposez de la version %3). Voulez-vous la télécharger maintenant&#xa0;?</translation>
    </message>
    <message>
        <source>Download Update</source>
        <translation>Télécharger la mise à jour</translation>
    </message>
    <message>
        <source>Requires system version %1 or higher</source>
        <translation>Nécessite la version %1 du système ou ultérieure</translation>
    </message>
    <message>
        <source>Requires %1 %2 or higher</source>
        <translation>Nécessite %1 %2 ou version ultérieure</translation>
    </message>
</context>
<context>
    <name>TextFieldMenu</name>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Add Video</source>
        <translation>Ajouter une vidéo</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n élément</numerusform>
            <numerusform>%n éléments</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n converting(s)</source>
        <translation>
            <numerusform>%n en cours de conversion</numerusform>
            <numerusform>%n en cours de conversion</numerusform>
        </translation>
    </message>
    <message>
        <source>Search among your conversions</source>
        <translation>Rechercher dans vos conversions</translation>
    </message>
    <message>
        <source>Show filter box</source>
        <translation>Afficher la zone de filtre</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
</context>
<context>
    <name>UpdateView</name>
    <message>
        <source>Software Update</source>
        <translation>Mise à jour du logiciel</translation>
    </message>
    <message>
        <source>Release Notes:</source>
        <translation>Notes de version&#xa0;:</translation>
    </message>
    <message>
        <source>Automatically download and install updates in the future</source>
        <translation>Télécharger et installer automatiquement les mises à jour à l’avenir</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>Ignorer cette version</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>Me le rappeler plus tard</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>Installer la mise à jour</translation>
    </message>
</context>
<context>
    <name>UserNotificationView</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>ViewModel::Main</name>
    <message>
        <source>Conversion is completed</source>
        <translation>Conversion terminée</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s) were converted</source>
        <translation>
            <numerusform>%n élément a été converti</numerusform>
            <numerusform>%n éléments ont été convertis</numerusform>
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
        <translation>Élevée · 320 kbps</translation>
    </message>
    <message>
        <source>Medium · 256 kbps</source>
        <comment>Quality option</comment>
        <translation>Moyenne · 256 kbps</translation>
    </message>
    <message>
        <source>Low · 128 kbps</source>
        <comment>Quality option</comment>
        <translation>Faible · 128 kbps</translation>
    </message>
</context>
</TS>
