<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt">
<context>
    <name>About</name>
    <message>
        <source>About %1</source>
        <translation>Sobre o %1</translation>
    </message>
    <message>
        <source>version %1</source>
        <translation>versão %1</translation>
    </message>
    <message>
        <source>Copyright © %1 %2</source>
        <translation>Copyright © %1 %2</translation>
    </message>
    <message>
        <source>All rights reserved.</source>
        <translation>Todos os direitos reservados.</translation>
    </message>
</context>
<context>
    <name>AgreementView</name>
    <message>
        <source>Agreement</source>
        <translation>Contrato</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Aceitar</translation>
    </message>
</context>
<context>
    <name>Base::Transform</name>
    <message>
        <source>%1 d</source>
        <translation>%1 d</translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) ago</source>
        <translation>
            <numerusform>há %n dia</numerusform>
            <numerusform>há %n dias</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n dia</numerusform>
            <numerusform>%n dias</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 h</translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s) ago</source>
        <translation>
            <numerusform>há %n hora</numerusform>
            <numerusform>há %n horas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n hora</numerusform>
            <numerusform>%n horas</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 m</source>
        <translation>%1 m</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) ago</source>
        <translation>
            <numerusform>há %n minuto</numerusform>
            <numerusform>há %n minutos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minuto</numerusform>
            <numerusform>%n minutos</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message numerus="yes">
        <source>%n second(s) ago</source>
        <translation>
            <numerusform>há %n segundo</numerusform>
            <numerusform>há %n segundos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n segundo</numerusform>
            <numerusform>%n segundos</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 km</source>
        <translation>%1 km</translation>
    </message>
    <message>
        <source>%1 ft</source>
        <translation>%1 pés</translation>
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
        <translation>dd.mm.aaaa</translation>
    </message>
</context>
<context>
    <name>DownloadView</name>
    <message>
        <source>Software Update</source>
        <translation>Atualização de software</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Install and Relaunch</source>
        <translation>Instalar e reiniciar</translation>
    </message>
</context>
<context>
    <name>Gui::Translator</name>
    <message>
        <source>System</source>
        <comment>language</comment>
        <translation>Padrão do sistema</translation>
    </message>
</context>
<context>
    <name>MacUiStrings</name>
    <message>
        <source>Move to Applications folder?</source>
        <translation>Mover para a pasta Aplicativos?</translation>
    </message>
    <message>
        <source>Move to Applications folder in your Home folder?</source>
        <translation>Mover para a pasta Aplicativos da sua pasta Início?</translation>
    </message>
    <message>
        <source>I can move myself to the Applications folder if you&apos;d like.</source>
        <translation>Posso me mover para a pasta Aplicativos, se você quiser.</translation>
    </message>
    <message>
        <source>Note that this will require an administrator password.</source>
        <translation>Observe que isso exigirá uma senha de administrador.</translation>
    </message>
    <message>
        <source>This will keep your Downloads folder uncluttered.</source>
        <translation>Assim, sua pasta Downloads fica mais organizada.</translation>
    </message>
    <message>
        <source>Move to Applications Folder</source>
        <translation>Mover para a pasta Aplicativos</translation>
    </message>
    <message>
        <source>Do Not Move</source>
        <translation>Não mover</translation>
    </message>
    <message>
        <source>Could not move to Applications folder</source>
        <translation>Não foi possível mover para a pasta Aplicativos</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Are you sure that you want to quit?</source>
        <translation>Tem certeza de que deseja sair?</translation>
    </message>
    <message>
        <source>Some conversions are not finished yet.</source>
        <translation>Algumas conversões ainda não foram concluídas.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
    <message>
        <source>Add Video</source>
        <translation>Adicionar vídeo</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Pause All</source>
        <translation>Pausar tudo</translation>
    </message>
    <message>
        <source>Resume All</source>
        <translation>Retomar tudo</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Remover tudo</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Ferramentas</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Verificar atualizações</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Help Center</source>
        <translation>Central de ajuda</translation>
    </message>
    <message>
        <source>Video Tutorials</source>
        <translation>Tutoriais em vídeo</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Enviar feedback</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Suporte</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>Click &quot;Add Video&quot; or drop video files here and the conversion will start instantly.</source>
        <translation>Clique em &quot;Adicionar vídeo&quot; ou solte arquivos de vídeo aqui, e a conversão começará na hora.</translation>
    </message>
    <message>
        <source>No items match the search query</source>
        <translation>Nenhum item corresponde à pesquisa</translation>
    </message>
</context>
<context>
    <name>MediaItem</name>
    <message>
        <source>Can&apos;t access the input file.</source>
        <translation>Não foi possível acessar o arquivo de entrada.</translation>
    </message>
    <message>
        <source>Can&apos;t access the output file.</source>
        <translation>Não foi possível acessar o arquivo de saída.</translation>
    </message>
    <message>
        <source>Can&apos;t play: no sound output.</source>
        <translation>Não é possível reproduzir: sem saída de som.</translation>
    </message>
    <message>
        <source>Can&apos;t access the output folder. Please check the Preferences.</source>
        <translation>Não foi possível acessar a pasta de destino. Verifique as Preferências.</translation>
    </message>
    <message>
        <source>Can&apos;t extract audio.</source>
        <translation>Não foi possível extrair o áudio.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erro desconhecido</translation>
    </message>
    <message>
        <source>%1% converted</source>
        <translation>%1% convertido</translation>
    </message>
    <message>
        <source>loading...</source>
        <translation>carregando...</translation>
    </message>
    <message>
        <source>%1 playing</source>
        <translation>%1 em reprodução</translation>
    </message>
    <message>
        <source>%1 paused</source>
        <translation>%1 em pausa</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>em pausa</translation>
    </message>
    <message>
        <source>Are you sure that you want to permanently remove this file?</source>
        <translation>Tem certeza de que deseja remover este arquivo permanentemente?</translation>
    </message>
    <message>
        <source>You can&apos;t undo this action.</source>
        <translation>Esta ação não pode ser desfeita.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Mostrar na pasta</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Retomar</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Mostrar no Finder</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Mostrar na pasta</translation>
    </message>
    <message>
        <source>Pause All</source>
        <translation>Pausar tudo</translation>
    </message>
    <message>
        <source>Resume All</source>
        <translation>Retomar tudo</translation>
    </message>
    <message>
        <source>Add Video</source>
        <translation>Adicionar vídeo</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>Remover arquivo</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Remover tudo</translation>
    </message>
</context>
<context>
    <name>MediaList</name>
    <message>
        <source>File format unsupported due to licensing restrictions.</source>
        <translation>Formato de arquivo não suportado devido a restrições de licenciamento.</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Pular</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Are you sure that you want to remove all items from the list?</source>
        <translation>Tem certeza de que deseja remover todos os itens da lista?</translation>
    </message>
    <message>
        <source>You can also delete files permanently.</source>
        <translation>Você também pode excluir os arquivos permanentemente.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Excluir arquivos</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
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
        <translation>Não perguntar novamente</translation>
    </message>
</context>
<context>
    <name>QCoreApplication</name>
    <message>
        <source>Software Update</source>
        <translation>Atualização de software</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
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
        <translation>Limpar</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Save To</source>
        <translation>Salvar em</translation>
    </message>
    <message>
        <source>Language will be changed after the application relaunch.</source>
        <translation>O idioma será alterado depois que o aplicativo for reiniciado.</translation>
    </message>
    <message>
        <source>Please quit and open the application again.</source>
        <translation>Saia e abra o aplicativo novamente.</translation>
    </message>
    <message>
        <source>Quit Now</source>
        <translation>Sair agora</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>Pasta de destino</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Procurar</translation>
    </message>
    <message>
        <source>Audio Format</source>
        <translation>Formato de áudio</translation>
    </message>
    <message>
        <source>Audio Quality</source>
        <translation>Qualidade de áudio</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Play sound when conversion is completed</source>
        <translation>Tocar um som quando a conversão for concluída</translation>
    </message>
    <message>
        <source>Install Beta versions</source>
        <translation>Instalar versões beta</translation>
    </message>
    <message>
        <source>Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.</source>
        <translation>As versões beta podem ser menos estáveis que as oficiais, mas dão acesso a novos recursos antes do lançamento. Relate bugs e outros problemas: seu feedback ajuda a melhorar o aplicativo.</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::DownloadView</name>
    <message>
        <source>Checking for update...</source>
        <translation>Verificando atualizações...</translation>
    </message>
    <message>
        <source>Downloading update...</source>
        <translation>Baixando atualização...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <comment>Download progress</comment>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>Extracting...</source>
        <translation>Extraindo...</translation>
    </message>
    <message>
        <source>Ready to Install</source>
        <translation>Pronto para instalar</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Instalando...</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::InstallerController</name>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Baixe e instale a atualização manualmente pelo nosso site ou entre em contato conosco via %1.</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Não foi possível atualizar o aplicativo automaticamente!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Visitar site</translation>
    </message>
    <message>
        <source>Installing the update needs administrator rights, which were not granted (pkexec is missing or the request was refused).</source>
        <translation>A instalação da atualização requer direitos de administrador, que não foram concedidos (o pkexec está ausente ou o pedido foi recusado).</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::ManagerController</name>
    <message>
        <source>You&apos;re up-to-date!</source>
        <translation>Você já tem a versão mais recente!</translation>
    </message>
    <message>
        <source>%1 %2 is currently the newest version available.</source>
        <translation>%1 %2 é a versão mais recente disponível no momento.</translation>
    </message>
    <message>
        <source>Please download and install it manually from our site or contact us via %1.</source>
        <translation>Baixe e instale a atualização manualmente pelo nosso site ou entre em contato conosco via %1.</translation>
    </message>
    <message>
        <source>Can&apos;t automatically update application!</source>
        <translation>Não foi possível atualizar o aplicativo automaticamente!</translation>
    </message>
    <message>
        <source>View Site</source>
        <translation>Visitar site</translation>
    </message>
</context>
<context>
    <name>SoftwareUpdate::UpdateView</name>
    <message>
        <source>A new version of %1 is available!</source>
        <translation>Uma nova versão do %1 está disponível!</translation>
    </message>
    <message>
        <source>%1 %2 is now available—you have %3. Would you like to download it now?</source>
        <translation>%1 %2 já está disponível — você tem a versão %3. Deseja baixá-la agora?</translation>
    </message>
    <message>
        <source>Download Update</source>
        <translation>Baixar atualização</translation>
    </message>
    <message>
        <source>Requires system version %1 or higher</source>
        <translation>Requer a versão %1 do sistema ou superior</translation>
    </message>
    <message>
        <source>Requires %1 %2 or higher</source>
        <translation>Requer %1 %2 ou superior</translation>
    </message>
</context>
<context>
    <name>TextFieldMenu</name>
    <message>
        <source>Undo</source>
        <translation>Desfazer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Refazer</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Colar</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Selecionar tudo</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Add Video</source>
        <translation>Adicionar vídeo</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n itens</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n converting(s)</source>
        <translation>
            <numerusform>%n em conversão</numerusform>
            <numerusform>%n em conversão</numerusform>
        </translation>
    </message>
    <message>
        <source>Search among your conversions</source>
        <translation>Pesquisar nas suas conversões</translation>
    </message>
    <message>
        <source>Show filter box</source>
        <translation>Mostrar campo de filtro</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
</context>
<context>
    <name>UpdateView</name>
    <message>
        <source>Software Update</source>
        <translation>Atualização de software</translation>
    </message>
    <message>
        <source>Release Notes:</source>
        <translation>Notas da versão:</translation>
    </message>
    <message>
        <source>Automatically download and install updates in the future</source>
        <translation>Baixar e instalar atualizações automaticamente no futuro</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>Ignorar esta versão</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>Lembrar mais tarde</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>Instalar atualização</translation>
    </message>
</context>
<context>
    <name>UserNotificationView</name>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
</context>
<context>
    <name>ViewModel::Main</name>
    <message>
        <source>Conversion is completed</source>
        <translation>Conversão concluída</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s) were converted</source>
        <translation>
            <numerusform>%n item foi convertido</numerusform>
            <numerusform>%n itens foram convertidos</numerusform>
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
        <translation>Original</translation>
    </message>
    <message>
        <source>High · 320 kbps</source>
        <comment>Quality option</comment>
        <translation>Alta · 320 kbps</translation>
    </message>
    <message>
        <source>Medium · 256 kbps</source>
        <comment>Quality option</comment>
        <translation>Média · 256 kbps</translation>
    </message>
    <message>
        <source>Low · 128 kbps</source>
        <comment>Quality option</comment>
        <translation>Baixa · 128 kbps</translation>
    </message>
</context>
</TS>
